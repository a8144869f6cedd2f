import { expect, test } from 'vitest';
import { filledSlots, urlCell } from './episodeCells';

// An embed address: 38 characters before the video's name, 49 after it.
const BEFORE = 'https://player.video.example/video/v/'.padEnd(38, 'x');
const AFTER = '?h=0123456789&badge=0&autopause=0&player_id=0'.padEnd(49, '0');

test.each([
  ['an address of 87 characters or fewer shows nothing', 'x'.repeat(87), ''],
  ['an empty address', '', ''],
  ['a missing address', null, ''],
  ['88 characters: the one at position 38', `${'a'.repeat(38)}V${'b'.repeat(49)}`, 'V'],
  [
    'a real-looking address: the part that names the video',
    `${BEFORE}123456789${AFTER}`,
    '123456789',
  ],
])('%s', (_what, url, cell) => {
  expect(urlCell(url)).toBe(cell);
});

test.each([
  ['all slots empty', {}, []],
  ['only the fourth slot', { pdf3: '/media/d.pdf', pdf: '', pdf1: null }, ['pdf3']],
  ['slot order kept', { pdf4: '/media/e.pdf', pdf: '/media/a.pdf' }, ['pdf', 'pdf4']],
])('filled slots: %s', (_what, episode, slots) => {
  expect(filledSlots(episode).map((s) => s.slot)).toEqual(slots);
});
