import { Menu, MenuButton, MenuItem, MenuItems } from '@headlessui/react';
import { useNavigate } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faGear } from '@fortawesome/free-solid-svg-icons';
import { logoutUser } from '../../api/session';
import { useSessionStore } from '../session/sessionStore';
import { useWrite } from '../useWrite';

/** Gear menu with the single item that signs out. */
export function UserMenu() {
  const navigate = useNavigate();
  const signOut = useWrite({
    run: logoutUser,
    error: 'Hubo un error al cerrar sesión!',
    then: () => {
      useSessionStore.getState().logout();
      navigate('/login');
    },
  });
  return (
    <Menu as="div" className="relative">
      <MenuButton className="flex items-center text-gray-200 hover:text-white" aria-label="Menú de usuario">
        <FontAwesomeIcon icon={faGear} style={{ width: 25, height: 25 }} />
      </MenuButton>
      <MenuItems
        transition
        className="absolute right-0 z-20 mt-2 w-48 origin-top-right rounded-md bg-white py-1 shadow-lg ring-1 ring-black/5 transition focus:outline-none data-[closed]:scale-95 data-[closed]:opacity-0 data-[enter]:duration-100 data-[leave]:duration-75 data-[enter]:ease-out data-[leave]:ease-in dark:bg-slate-950"
      >
        <MenuItem>
          <button
            type="button"
            onClick={() => signOut.mutate()}
            className="block w-full px-4 py-2 text-left text-sm text-gray-700 data-[focus]:bg-gray-100 dark:text-gray-200 dark:data-[focus]:bg-gray-800"
          >
            CERRAR SESIÓN
          </button>
        </MenuItem>
      </MenuItems>
    </Menu>
  );
}
