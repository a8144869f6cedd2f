import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faXmark, type IconDefinition } from '@fortawesome/free-solid-svg-icons';

/** A fixed layer over the whole window, black at 50 %, centring its panel. */
export function OverlayLayer({ label, children }: { label?: string; children: ReactNode }) {
  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label={label}
      className="fixed inset-0 z-50 flex items-center justify-center overflow-y-auto bg-black/50 p-4"
    >
      {children}
    </div>
  );
}

const headerButtonClass =
  'inline-flex h-8 w-8 items-center justify-center rounded-lg text-gray-400 hover:bg-gray-200 hover:text-gray-900 dark:hover:bg-gray-600 dark:hover:text-white';

/** An icon button of a panel's header line. */
export function HeaderButton({ icon, label, onClick }: { icon: IconDefinition; label: string; onClick: () => void }) {
  return (
    <button type="button" className={headerButtonClass} onClick={onClick}>
      <FontAwesomeIcon icon={icon} />
      <span className="sr-only">{label}</span>
    </button>
  );
}

type Close = { onClose: () => void; closeTo?: never } | { closeTo: string; onClose?: never };

type Props = Close & {
  title: ReactNode;
  /** Header buttons placed before the close cross. */
  headerButtons?: ReactNode;
  /** Panel width (a Tailwind max-width class). */
  width?: string;
  children: ReactNode;
};

/**
 * The frame of every administration dialog and form: a panel whose heading
 * line holds the title and, at the right, the header buttons and the close
 * cross (an action, or a link for the forms that have their own route).
 */
export function AdminFormOverlay({ title, headerButtons, width = 'max-w-2xl', onClose, closeTo, children }: Props) {
  const cross = (
    <>
      <FontAwesomeIcon icon={faXmark} />
      <span className="sr-only">Close modal</span>
    </>
  );
  return (
    <OverlayLayer label={typeof title === 'string' ? title : undefined}>
      <div className={`relative max-h-[92vh] w-full ${width} overflow-y-auto rounded-lg bg-white shadow dark:bg-gray-700`}>
        <div className="flex items-center justify-between gap-4 rounded-t border-b p-4 dark:border-gray-600">
          <h3 className="text-lg font-semibold text-gray-900 dark:text-white">{title}</h3>
          <div className="flex items-center gap-1">
            {headerButtons}
            {closeTo !== undefined ? (
              <Link to={closeTo} className={headerButtonClass}>
                {cross}
              </Link>
            ) : (
              <button type="button" className={headerButtonClass} onClick={onClose}>
                {cross}
              </button>
            )}
          </div>
        </div>
        <div className="p-4">{children}</div>
      </div>
    </OverlayLayer>
  );
}
