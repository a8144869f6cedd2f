import type { Course, CourseSearchResult } from '../api/courses';

/** A course is open when the user's `mat` holds its id as the same number; a numeric string does not count. */
export function isOpenFor(mat: ReadonlyArray<unknown> | undefined, courseId: number): boolean {
  return Array.isArray(mat) && mat.some((granted) => granted === courseId);
}

export interface ShownCourses {
  courses: Course[];
  /** The list is the search hits (whose locked cards word their toast differently). */
  fromSearch: boolean;
}

/**
 * Search hits replace the catalogue only when there is at least one; in every
 * other case (no term, no hits, pending or failed search) the catalogue is
 * shown without the courses that have no episodes.
 */
export function coursesToShow(catalogue: Course[], search: CourseSearchResult | undefined): ShownCourses {
  const hits = search?.cursos ?? [];
  if (hits.length > 0) return { courses: hits, fromSearch: true };
  return { courses: catalogue.filter((c) => (c.episodios?.length ?? 0) > 0), fromSearch: false };
}

export const LOCKED_TEXT = {
  catalogue: 'No tienes permisos para acceder a este curso.',
  search: 'No tienes permisos para acceder a este curso',
} as const;
