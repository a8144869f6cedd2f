import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { persistedIn } from './persisted';

interface ThemeState {
  darkMode: boolean;
  setDarkMode: (value: boolean) => void;
  toggleDarkMode: () => void;
}

export const useThemeStore = create<ThemeState>()(
  persist(
    (set) => ({
      darkMode: true,
      setDarkMode: (value) => set({ darkMode: value }),
      toggleDarkMode: () => set((s) => ({ darkMode: !s.darkMode })),
    }),
    persistedIn('theme', (s) => ({ darkMode: s.darkMode })),
  ),
);
