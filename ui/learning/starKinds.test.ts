import { expect, test } from 'vitest';
import { starKinds } from './starKinds';

test.each([
  [0.4, ['empty', 'empty', 'empty', 'empty', 'empty']],
  [0.5, ['half', 'empty', 'empty', 'empty', 'empty']],
  [3.5, ['full', 'full', 'full', 'half', 'empty']],
  [4.5, ['full', 'full', 'full', 'full', 'half']],
  ['4.5', ['full', 'full', 'full', 'full', 'half']],
  [4.49, ['full', 'full', 'full', 'full', 'empty']],
  [5, ['full', 'full', 'full', 'full', 'full']],
])('rating %j shows %j', (value, stars) => {
  expect(starKinds(value)).toEqual(stars);
});
