import Rating from '@mui/material/Rating';
import SvgIcon, { type SvgIconProps } from '@mui/material/SvgIcon';

// Material's "Star" icon (the icon package itself is not needed for one path).
function StarIcon(props: SvgIconProps) {
  return (
    <SvgIcon {...props}>
      <path d="M12 17.27 18.18 21l-1.64-7.03L22 9.24l-7.19-.61L12 2 9.19 8.63 2 9.24l5.46 4.73L5.82 21z" />
    </SvgIcon>
  );
}

/** Half-star rating input; picking the chosen value again clears it (0: none). */
export function StarRatingInput({ value, onChange }: { value: number; onChange: (value: number) => void }) {
  return (
    <Rating
      name="half-rating"
      size="large"
      precision={0.5}
      value={value}
      onChange={(_event, picked) => onChange(picked ?? 0)}
      icon={<StarIcon fontSize="large" />}
      emptyIcon={<StarIcon fontSize="large" style={{ color: 'grey' }} />}
      sx={{ '& .MuiRating-iconFilled': { color: '#ffc107' } }}
    />
  );
}
