import { Link } from 'react-router-dom';
import { MenuButton } from './MenuButton';
import { ThemeSwitch } from './ThemeSwitch';

export const BAR_TITLE = 'TIZAVEL - MUCHO MÁS QUE CURSOS';
export const VERSION_TEXT = 'Versión 3.3.0';

/** The bar of the public screens. */
export function PublicNavigationBar() {
  return (
    <nav className="fixed left-0 top-0 z-10 h-16 w-full bg-brand text-white dark:bg-gray-800">
      <div className="mx-auto flex h-full max-w-screen-xl items-center justify-between px-4">
        <MenuButton />
        <Link to="/" className="text-lg font-bold">
          {BAR_TITLE}
        </Link>
        <div className="flex items-center gap-4">
          <ThemeSwitch />
          <span className="font-bold">{VERSION_TEXT}</span>
        </div>
      </div>
    </nav>
  );
}
