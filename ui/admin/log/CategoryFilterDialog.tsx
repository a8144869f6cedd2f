import { faArrowsRotate, faMagnifyingGlass } from '@fortawesome/free-solid-svg-icons';
import { AdminFormOverlay, HeaderButton } from '../AdminFormOverlay';
import { CATEGORIES, type Category } from './logRules';

interface Props {
  ticked: ReadonlySet<Category>;
  onToggle: (category: Category) => void;
  /** Magnifier: the matches of the ticked categories become the selection; closes. */
  onApply: () => void;
  /** Reset: unticks every category and empties the category list; stays open. */
  onReset: () => void;
  /** Cross: unticks every category and closes. */
  onClose: () => void;
}

export function CategoryFilterDialog({ ticked, onToggle, onApply, onReset, onClose }: Props) {
  return (
    <AdminFormOverlay
      title="FILTRAR POR CATEGORIA"
      headerButtons={
        <>
          <HeaderButton icon={faMagnifyingGlass} label="Filtrar" onClick={onApply} />
          <HeaderButton icon={faArrowsRotate} label="Restablecer" onClick={onReset} />
        </>
      }
      onClose={onClose}
    >
      <ul className="space-y-2">
        {CATEGORIES.map(({ label }) => (
          <li key={label} className="flex items-center gap-3 text-gray-900 dark:text-white">
            <input
              type="checkbox"
              className="h-4 w-4"
              aria-label={label}
              checked={ticked.has(label)}
              onChange={() => onToggle(label)}
            />
            <span>{label}</span>
          </li>
        ))}
      </ul>
    </AdminFormOverlay>
  );
}
