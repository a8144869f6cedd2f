import { create } from 'zustand';

// The user list's filters live for as long as the interface runs (never
// persisted): leaving the screen and coming back shows the list filtered as
// it was left. The search term is the navigation bar's UserSearchStore.

export interface DateRangeState {
  /** Each empty or a date written dd-MM-yyyy. */
  DesdeInicial: string;
  HastaInicial: string;
  setDesde: (date: string) => void;
  setHasta: (date: string) => void;
}

export const useDateRangeStore = create<DateRangeState>()((set) => ({
  DesdeInicial: '',
  HastaInicial: '',
  setDesde: (DesdeInicial) => set({ DesdeInicial }),
  setHasta: (HastaInicial) => set({ HastaInicial }),
}));

export interface CourseFilterState {
  CursoIDs: number[];
  setCursoIDs: (ids: number[]) => void;
}

export const useCourseFilterStore = create<CourseFilterState>()((set) => ({
  CursoIDs: [],
  setCursoIDs: (CursoIDs) => set({ CursoIDs }),
}));

/** The selection after clicking a course's box: removed when there, appended otherwise. */
export function toggledCourse(ids: readonly number[], id: number): number[] {
  return ids.includes(id) ? ids.filter((held) => held !== id) : [...ids, id];
}
