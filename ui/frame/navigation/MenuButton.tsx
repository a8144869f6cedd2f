import { useState } from 'react';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faBars, faXmark } from '@fortawesome/free-solid-svg-icons';

/** Narrow windows only: toggles its own icon and opens nothing. */
export function MenuButton() {
  const [open, setOpen] = useState(false);
  return (
    <button
      type="button"
      onClick={() => setOpen((o) => !o)}
      className="inline-flex items-center rounded-lg p-2 text-gray-200 hover:text-white sm:hidden"
    >
      <span className="sr-only">Open main menu</span>
      <FontAwesomeIcon icon={open ? faXmark : faBars} className="h-5 w-5" />
    </button>
  );
}
