import type { ActivityLogEntry } from '../../api/logs';
import { matchingEntries, type Category } from './logRules';

/**
 * Which entries a print covers. All is where the screen starts; a row's box
 * moves to Ticked, the category dialog's magnifier to Category; there is no
 * way back to All but opening the screen again.
 */
export type SelectionMode = 'all' | 'ticked' | 'category';

export interface Selection {
  mode: SelectionMode;
  all: number[];
  ticked: number[];
  category: number[];
}

export const initialSelection: Selection = { mode: 'all', all: [], ticked: [], category: [] };

const ids = (entries: readonly ActivityLogEntry[]) => entries.map((e) => e.id);

/** The log was read (first load or anew): All takes every id again, Category its matches again. */
export function logRead(s: Selection, entries: readonly ActivityLogEntry[], ticked: ReadonlySet<Category>): Selection {
  if (s.mode === 'all') return { ...s, all: ids(entries) };
  if (s.mode === 'category') return { ...s, category: ids(matchingEntries(entries, ticked)) };
  return s;
}

/** A row's box was clicked: its id joins or leaves the ticked list. */
export function rowToggled(s: Selection, id: number): Selection {
  const ticked = s.ticked.includes(id) ? s.ticked.filter((t) => t !== id) : [...s.ticked, id];
  return { ...s, mode: 'ticked', all: [], ticked };
}

/** The dialog's magnifier: the entries the ticked categories match now. */
export function categoriesApplied(s: Selection, entries: readonly ActivityLogEntry[], ticked: ReadonlySet<Category>): Selection {
  return { ...s, mode: 'category', all: [], ticked: [], category: ids(matchingEntries(entries, ticked)) };
}

/** The dialog's reset: the category list is emptied. */
export function categoriesReset(s: Selection): Selection {
  return { ...s, category: [] };
}

export function printSelection(s: Selection): number[] {
  return s.mode === 'all' ? s.all : s.mode === 'ticked' ? s.ticked : s.category;
}
