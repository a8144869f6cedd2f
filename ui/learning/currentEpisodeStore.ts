import { create } from 'zustand';

interface CurrentEpisodeState {
  /** The current episode's id as text; empty until a course page opens. */
  inicial: string;
  setId: (id: string) => void;
}

// Shared by the course page, its episode list and the player. In memory only:
// it keeps the last episode after the page closes, until a page sets it anew.
export const useCurrentEpisodeStore = create<CurrentEpisodeState>()((set) => ({
  inicial: '',
  setId: (inicial) => set({ inicial }),
}));
