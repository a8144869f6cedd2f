import { expect, test } from 'vitest';
import { rowsInView } from './useWindowedRows';

test.each([
  // count, row height, list top, viewport height, overscan → first, last
  [10_000, 50, 100, 700, 0, 0, 12],
  [10_000, 50, 100, 700, 10, 0, 22],
  [10_000, 50, -5000, 700, 10, 90, 124],
  [10_000, 50, -499_950, 700, 10, 9989, 10_000],
  [5, 50, -5000, 700, 10, 5, 5],
  [0, 50, 0, 700, 10, 0, 0],
])('%i rows of %i px, top %i, viewport %i, overscan %i → rows %i to %i', (count, height, top, viewport, overscan, first, last) => {
  expect(rowsInView(count, height, top, viewport, overscan)).toEqual({ first, last });
});
