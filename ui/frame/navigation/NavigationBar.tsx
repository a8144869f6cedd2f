import { Link, Navigate, useLocation } from 'react-router-dom';
import { MenuButton } from './MenuButton';
import { ThemeSwitch } from './ThemeSwitch';
import { UserMenu } from './UserMenu';
import { CourseSearchBox, EpisodeSearchBox, UserSearchBox, searchBoxFor } from './SearchBoxes';
import { BAR_TITLE, VERSION_TEXT } from './PublicNavigationBar';
import { useSessionStore, currentAccessToken } from '../session/sessionStore';
import { tryDecodeToken } from '../session/token';

const SEARCH_BOXES = { course: CourseSearchBox, episode: EpisodeSearchBox, user: UserSearchBox } as const;

const adminLink =
  'rounded-lg bg-brand-light px-3 py-1.5 text-sm font-bold text-white hover:bg-brand-hover';

/** The bar of the signed-in screens. Without a decodable token the user counts as signed out. */
export function NavigationBar() {
  const { pathname } = useLocation();
  const isAuth = useSessionStore((s) => s.isAuth);
  const claims = tryDecodeToken(currentAccessToken());
  if (!claims) return <Navigate to="/login" replace />;

  const box = searchBoxFor(pathname);
  const SearchBox = box ? SEARCH_BOXES[box] : null;
  return (
    <nav className="fixed left-0 top-0 z-10 h-16 w-full bg-brand text-white dark:bg-gray-800">
      <div className="mx-auto flex h-full items-center justify-between gap-3 px-4 2xl:w-[1500px] 2xl:px-0">
        <MenuButton />
        <Link to="/home" className="whitespace-nowrap text-base font-bold xl:text-lg">
          {BAR_TITLE}
        </Link>
        {isAuth && claims.is_staff ? (
          <div className="hidden shrink-0 gap-2 sm:flex">
            <Link to="/admin/users" className={adminLink}>
              Usuarios
            </Link>
            <Link to="/admin/cursos/" className={adminLink}>
              Cursos
            </Link>
          </div>
        ) : null}
        {SearchBox ? <SearchBox key={box} /> : null}
        <div className="flex shrink-0 items-center gap-3 whitespace-nowrap text-sm xl:gap-4 xl:text-base">
          <ThemeSwitch />
          {isAuth ? <UserMenu /> : null}
          <span>Hola, {claims.username}.</span>
          <span>{VERSION_TEXT}</span>
        </div>
      </div>
    </nav>
  );
}
