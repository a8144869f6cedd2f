import type { ReactNode } from 'react';
import { useThemeStore } from './theme';

/** Every dark-theme style applies inside this element while it carries "dark". */
export function ThemeWrapper({ children }: { children: ReactNode }) {
  const darkMode = useThemeStore((s) => s.darkMode);
  return <div className={darkMode ? 'dark' : ''}>{children}</div>;
}
