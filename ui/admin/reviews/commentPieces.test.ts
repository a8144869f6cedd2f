import { expect, test } from 'vitest';
import { commentPieces, shortenedComment } from './commentPieces';

const x = (n: number, c = 'a') => c.repeat(n);

test.each([
  ['exactly 50 characters: whole, no button', x(50), null],
  ['51 characters: the first 50 and "Leer mas"', x(51), x(50)],
  ['an emoji is never cut in two', `${x(49)}😀😀`, `${x(49)}😀`],
])('shortened: %s', (_what, content, short) => {
  expect(shortenedComment(content)).toBe(short);
});

test.each([
  ['120 characters: lines of 50, 50 and 20', x(120), [x(50), x(50), x(20)]],
  ['a line break breaks the line there too', `${x(10)}\n${x(60, 'b')}`, [x(10), x(50, 'b'), x(10, 'b')]],
  ['empty lines give no piece', `uno\n\n\r\ndos`, ['uno', 'dos']],
  ['a short comment is one piece', 'Muy bueno', ['Muy bueno']],
])('in full: %s', (_what, content, pieces) => {
  expect(commentPieces(content)).toEqual(pieces);
});
