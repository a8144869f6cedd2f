import type { Policy } from '../api/policies';
import { PolicyText } from './PolicyText';

interface Props {
  policies: Policy[];
  /** Whether an item's box is ticked. */
  isTicked: (itemId: number) => boolean;
  /** Flips an item's box; absent for read-only boxes. */
  onToggle?: (itemId: number) => void;
}

/** One card per section, each item with its box and its text (the text is not a label for the box). */
export function PolicyCards({ policies, isTicked, onToggle }: Props) {
  return (
    <div className="space-y-6">
      {policies.map((policy) => (
        <div key={policy.id} className="rounded-lg bg-white p-6 shadow dark:bg-gray-800">
          <h2 className="mb-4 text-lg font-bold text-gray-900 dark:text-white">{policy.titulo}</h2>
          <ul className="space-y-3">
            {(policy.items ?? []).map((item) => (
              <li key={item.id} className="flex items-start gap-3 text-gray-700 dark:text-gray-300">
                <input
                  type="checkbox"
                  id={`checkbox-${item.id}`}
                  className="mt-1 h-4 w-4 shrink-0"
                  checked={isTicked(item.id)}
                  onChange={() => onToggle?.(item.id)}
                  readOnly={!onToggle}
                />
                <p>
                  <PolicyText texto={item.texto} />
                </p>
              </li>
            ))}
          </ul>
        </div>
      ))}
    </div>
  );
}

export function PolicyHeading() {
  return <h1 className="mb-6 text-3xl font-bold text-gray-900 dark:text-white">Política de privacidad</h1>;
}
