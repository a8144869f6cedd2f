import { useCallback, useEffect, useRef, useState } from 'react';
import { useCourseSearchStore, useEpisodeSearchStore, useUserSearchStore, type SearchState } from './searchStores';
import type { UseBoundStore, StoreApi } from 'zustand';

export const USER_SEARCH_DELAY_MS = 700;

function SearchField({ value, placeholder, onChange }: { value: string; placeholder: string; onChange: (v: string) => void }) {
  return (
    <div className="relative hidden min-w-0 shrink md:block">
      <div className="pointer-events-none absolute inset-y-0 left-0 flex items-center pl-3">
        <svg className="h-4 w-4 text-gray-500 dark:text-gray-400" aria-hidden="true" fill="none" viewBox="0 0 20 20">
          <path stroke="currentColor" strokeLinecap="round" strokeLinejoin="round" strokeWidth="2" d="m19 19-4-4m0-7A7 7 0 1 1 1 8a7 7 0 0 1 14 0Z" />
        </svg>
        <span className="sr-only">Search icon</span>
      </div>
      <input
        type="text"
        id="search-navbar"
        className="block w-[340px] max-w-full rounded-full border border-gray-300 bg-gray-50 p-2 pl-10 text-sm text-gray-900 dark:border-gray-600 dark:bg-gray-700 dark:text-white dark:placeholder-gray-400"
        placeholder={placeholder}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </div>
  );
}

function storeBoundBox(store: UseBoundStore<StoreApi<SearchState>>, placeholder: string) {
  return function StoreBoundSearchBox() {
    const searchTerm = store((s) => s.searchTerm);
    const setSearchTerm = store((s) => s.setSearchTerm);
    return <SearchField value={searchTerm} placeholder={placeholder} onChange={setSearchTerm} />;
  };
}

/** Writes every edit to CourseSearchStore at once. */
export const CourseSearchBox = storeBoundBox(useCourseSearchStore, 'Buscar curso');
/** Writes every edit to EpisodeSearchStore at once. */
export const EpisodeSearchBox = storeBoundBox(useEpisodeSearchStore, 'Buscar video');

/**
 * Keeps its own text and writes each value it takes to UserSearchStore 700 ms
 * later: a delay, not a debounce, so every intermediate value is searched. The
 * empty start value is written too, so showing the box anew clears the term.
 */
export function UserSearchBox() {
  const [text, setText] = useState('');
  const setSearchTerm = useUserSearchStore((s) => s.setSearchTerm);
  const timers = useRef<number[]>([]);
  const writeLater = useCallback(
    (value: string) => timers.current.push(window.setTimeout(() => setSearchTerm(value), USER_SEARCH_DELAY_MS)),
    [setSearchTerm],
  );
  useEffect(() => {
    writeLater('');
    const pending = timers.current;
    return () => pending.forEach((t) => window.clearTimeout(t));
  }, [writeLater]);
  const onChange = (value: string) => {
    setText(value);
    writeLater(value);
  };
  return <SearchField value={text} placeholder="Buscar usuario" onChange={onChange} />;
}

/** The search box for a route path, by the first prefix that matches. */
export function searchBoxFor(pathname: string): 'course' | 'episode' | 'user' | null {
  if (pathname.startsWith('/home')) return 'course';
  if (pathname.startsWith('/solo')) return 'episode';
  if (pathname.startsWith('/admin/users')) return 'user';
  if (pathname.startsWith('/admin/cursos')) return 'course';
  if (pathname.startsWith('/admin/videos')) return 'episode';
  return null;
}
