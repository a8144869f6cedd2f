import { describe, expect, test } from 'vitest';
import { coursesToShow, isOpenFor } from './catalogue';
import type { Course } from '../api/courses';

const course = (id: number, episodes: number[] | null | undefined): Course => ({
  id,
  titulo: `Curso ${id}`,
  autor: 'Ana',
  duracion: 3,
  url: '',
  image: '/media/c.png',
  rating: null,
  episodios: episodes === null || episodes === undefined ? episodes : episodes.map((e) => ({ id: e })),
  crear_review_id: 0,
});

const catalogue = [course(1, [10]), course(2, []), course(3, null), course(4, undefined), course(5, [50, 51])];
const ids = (shown: { courses: Course[] }) => shown.courses.map((c) => c.id);

describe('catalogue or search hits', () => {
  test.each([
    ['no search reply yet (pending)', undefined, [1, 5], false],
    ['an empty term or a search without hits', { cursos: [] }, [1, 5], false],
    ['a reply with hits, courses without episodes included', { cursos: [course(2, []), course(1, [10])] }, [2, 1], true],
  ])('%s', (_what, search, expected, fromSearch) => {
    const shown = coursesToShow(catalogue, search);
    expect(ids(shown)).toEqual(expected);
    expect(shown.fromSearch).toBe(fromSearch);
  });
});

describe('open or locked', () => {
  test.each([
    [[3, 7], 3, true],
    [[3, 7], 4, false],
    [['3'], 3, false],
    [[], 3, false],
    [undefined, 3, false],
  ])('mat %j and course %i: open %s', (mat, id, open) => {
    expect(isOpenFor(mat, id)).toBe(open);
  });
});
