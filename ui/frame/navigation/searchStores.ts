import { create } from 'zustand';

export interface SearchState {
  searchTerm: string;
  setSearchTerm: (term: string) => void;
}

// Three independent in-memory stores of one shape; a reload empties them.
const searchStore = () =>
  create<SearchState>()((set) => ({ searchTerm: '', setSearchTerm: (searchTerm) => set({ searchTerm }) }));

export const useCourseSearchStore = searchStore();
export const useEpisodeSearchStore = searchStore();
export const useUserSearchStore = searchStore();
