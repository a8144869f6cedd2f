import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { persistedIn } from '../persisted';

export interface SessionState {
  access: string;
  refresh: string;
  isAuth: boolean;
  setToken: (access: string, refresh: string) => void;
  logout: () => void;
}

export const useSessionStore = create<SessionState>()(
  persist(
    (set) => ({
      access: '',
      refresh: '',
      isAuth: false,
      // A renewal reply missing a member stores it as it came (undefined),
      // which leaves the session signed out for the guards.
      setToken: (access, refresh) => set({ access, refresh, isAuth: Boolean(access) && Boolean(refresh) }),
      logout: () => set({ access: '', refresh: '', isAuth: false }),
    }),
    persistedIn('auth', (s) => ({ access: s.access, refresh: s.refresh, isAuth: s.isAuth })),
  ),
);

/** The current access token, read once (no subscription). */
export const currentAccessToken = (): string => useSessionStore.getState().access;
