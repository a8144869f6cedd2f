import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faStar, faStarHalfStroke } from '@fortawesome/free-solid-svg-icons';
import { faStar as faStarOutline } from '@fortawesome/free-regular-svg-icons';
import { starKinds } from './starKinds';

const ICONS = { full: faStar, half: faStarHalfStroke, empty: faStarOutline } as const;

/** Five read-only stars in half steps. */
export function StarRatingDisplay({ value }: { value: number | string }) {
  const kinds = starKinds(value);
  return (
    <span className="inline-flex gap-0.5 text-brand-star" role="img" aria-label={`${value} de 5 estrellas`}>
      {kinds.map((kind, i) => (
        <FontAwesomeIcon key={i} icon={ICONS[kind]} data-star={kind} />
      ))}
    </span>
  );
}
