import { useThemeStore } from '../theme';

function MoonWithStars() {
  return (
    <svg width="20" height="20" viewBox="0 0 24 24" fill="currentColor" aria-hidden="true">
      <path d="M12.3 2.1a9.9 9.9 0 1 0 9.6 12.6 8 8 0 0 1-9.6-12.6Z" />
      <path d="M17.5 3.5l.6 1.4 1.4.6-1.4.6-.6 1.4-.6-1.4-1.4-.6 1.4-.6ZM20.5 8.5l.4 1 1 .4-1 .4-.4 1-.4-1-1-.4 1-.4Z" />
    </svg>
  );
}

function Sun() {
  return (
    <svg width="23" height="23" viewBox="0 0 24 24" fill="currentColor" aria-hidden="true">
      <circle cx="12" cy="12" r="4.5" />
      <g stroke="currentColor" strokeWidth="2" strokeLinecap="round">
        <path d="M12 1.5v2.5M12 20v2.5M1.5 12H4M20 12h2.5M4.6 4.6l1.8 1.8M17.6 17.6l1.8 1.8M4.6 19.4l1.8-1.8M17.6 6.4l1.8-1.8" />
      </g>
    </svg>
  );
}

/** Switches the theme; the icon shows the current one. */
export function ThemeSwitch() {
  const darkMode = useThemeStore((s) => s.darkMode);
  const toggleDarkMode = useThemeStore((s) => s.toggleDarkMode);
  return (
    <button
      type="button"
      onClick={toggleDarkMode}
      className="rounded-lg p-2 text-gray-300 hover:text-white"
      aria-label={darkMode ? 'Tema oscuro' : 'Tema claro'}
      data-theme-icon={darkMode ? 'moon' : 'sun'}
    >
      {darkMode ? <MoonWithStars /> : <Sun />}
    </button>
  );
}
