import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { PublicNavigationBar } from '../frame/navigation/PublicNavigationBar';
import { useThemeStore } from '../frame/theme';
import { Logo } from '../frame/Logo';

/** The look every account form's text inputs share. */
export const inputClass =
  'block w-full rounded-lg border border-gray-300 bg-gray-50 p-2.5 text-gray-900 focus:border-primary-600 focus:ring-primary-600 sm:text-sm dark:border-gray-600 dark:bg-gray-700 dark:text-white dark:placeholder-gray-400';
export const labelClass = 'mb-2 block text-sm font-medium text-gray-900 dark:text-white';
export const submitClass =
  'w-full rounded-lg bg-brand px-5 py-2.5 text-center text-sm font-medium text-white hover:bg-brand-light focus:outline-none';
export const linkClass = 'font-medium text-primary-600 hover:underline dark:text-primary-500';

/** Bar, small logo linking home, and the card holding a form. */
export function AccountFormFrame({ bar = <PublicNavigationBar />, children }: { bar?: ReactNode; children: ReactNode }) {
  const darkMode = useThemeStore((s) => s.darkMode);
  return (
    <>
      {bar}
      <section className="mx-auto flex min-h-screen flex-col items-center justify-center px-6 pb-8 pt-24">
        <Link to="/" className="mb-6 flex items-center text-2xl font-semibold text-gray-900 dark:text-white">
          <span className="mr-2">{darkMode ? <Logo dark width={48} height={36} /> : <Logo width={48} height={48} />}</span>
          TIZAVEL
        </Link>
        <div className="w-full rounded-lg bg-gray-100 shadow sm:max-w-md dark:border dark:border-gray-700 dark:bg-gray-800">
          <div className="space-y-4 p-6 sm:p-8 md:space-y-6">{children}</div>
        </div>
      </section>
    </>
  );
}
