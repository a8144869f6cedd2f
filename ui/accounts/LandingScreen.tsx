import { Link } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faArrowRight } from '@fortawesome/free-solid-svg-icons';
import { PublicNavigationBar } from '../frame/navigation/PublicNavigationBar';
import { useThemeStore } from '../frame/theme';
import { Logo } from '../frame/Logo';

/** The first screen: sign in or create an account. */
export function LandingScreen() {
  const darkMode = useThemeStore((s) => s.darkMode);
  return (
    <>
      <PublicNavigationBar />
      <section className="mx-auto flex min-h-screen max-w-screen-xl items-center gap-8 px-4 pt-16">
        <div className="flex-1">
          <h1 className="mb-4 text-5xl font-extrabold tracking-tight text-gray-900 dark:text-white xl:text-6xl">
            TIZAVEL
          </h1>
          <p className="mb-8 max-w-2xl text-lg text-gray-500 dark:text-gray-400 lg:text-xl">
            Cursos orientados a estudiantes y profesionales para poder comprender y aplicar el conocimiento.
          </p>
          <div className="flex flex-wrap gap-4">
            <Link
              to="/login"
              className="inline-flex items-center rounded-lg bg-brand px-5 py-3 font-medium text-white hover:bg-brand-light"
            >
              Iniciar sesión
              <FontAwesomeIcon icon={faArrowRight} className="ml-2 h-4 w-4" />
            </Link>
            <Link
              to="/register"
              className="inline-flex items-center rounded-lg border border-gray-300 px-5 py-3 font-medium text-gray-900 hover:bg-gray-100 dark:border-gray-700 dark:text-white dark:hover:bg-gray-700"
            >
              Crear una cuenta
            </Link>
          </div>
        </div>
        <div className="hidden lg:flex">
          {darkMode ? <Logo dark width={400} height={300} /> : <Logo width={400} height={400} />}
        </div>
      </section>
    </>
  );
}
