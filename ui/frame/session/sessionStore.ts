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

// A session held for one page only and never stored: the activity log's print
// view, opened in the system browser with its token in the address, must not
// leave that token in the browser's storage. While one is held, every reader
// of the session's tokens sees it instead of the stored session.
let heldInMemory: { access: string; refresh: string } | null = null;

export const memorySession = {
  hold(access: string, refresh: string): void {
    heldInMemory = { access, refresh };
  },
  release(): void {
    heldInMemory = null;
  },
};

/** The current access token, read once (no subscription). */
export const currentAccessToken = (): string => heldInMemory?.access ?? useSessionStore.getState().access;
/** The current refresh token, read once. */
export const currentRefreshToken = (): string => heldInMemory?.refresh ?? useSessionStore.getState().refresh;

/** Keeps a renewed pair where the current session lives. */
export function replaceTokens(access: string, refresh: string): void {
  if (heldInMemory) heldInMemory = { access, refresh };
  else useSessionStore.getState().setToken(access, refresh);
}

/** Ends the current session where it lives (a held one leaves the stored session alone). */
export function endSession(): void {
  if (heldInMemory) heldInMemory = null;
  else useSessionStore.getState().logout();
}
