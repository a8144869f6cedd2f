import { expect, test } from 'vitest';
import { reviewGateHolds } from './reviewGate';

const gateAt = (id: number) => ({ crear_review_id: id });

test.each([
  ['gate episode, not reviewed', gateAt(12), { in_review: false }, '12', true],
  ['another episode', gateAt(12), { in_review: false }, '11', false],
  ['already reviewed', gateAt(12), { in_review: true }, '12', false],
  ['in_review missing', gateAt(12), {}, '12', false],
  ['in_review a false-like value that is not false', gateAt(12), { in_review: 0 }, '12', false],
  ['course not there (loading or failed)', undefined, { in_review: false }, '12', false],
  ['status not there (loading or failed)', gateAt(12), undefined, '12', false],
  ['no gate (0), even with no current episode', gateAt(0), { in_review: false }, '', false],
  ['no gate (0) at episode "0"', gateAt(0), { in_review: false }, '0', false],
])('%s: %s', (_what, course, status, current, holds) => {
  expect(reviewGateHolds(course, status, current)).toBe(holds);
});
