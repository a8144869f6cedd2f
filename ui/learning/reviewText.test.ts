import { describe, expect, test } from 'vitest';
import { acceptedReviewText, reviewLines } from './reviewText';

const a = (n: number) => 'a'.repeat(n);

describe('the 280-character limit', () => {
  test.each([
    ['typing up to 280', a(279), a(280), a(280)],
    ['one more than 280', a(280), a(281), a(280)],
    ['a paste that would overflow is dropped, not cut', 'hola ', 'hola ' + a(300), 'hola '],
    ['deleting from a full text', a(280), a(279), a(279)],
    ['an emoji counts as two (279 + 2)', a(279), a(279) + '😀', a(279)],
    ['an emoji that fits (278 + 2)', a(278), a(278) + '😀', a(278) + '😀'],
    ['only blanks are text too', '', '   ', '   '],
  ])('%s', (_what, previous, next, kept) => {
    expect(acceptedReviewText(previous, next)).toBe(kept);
  });
});

describe('review content as lines', () => {
  test.each([
    ['300 characters without breaks', a(300), [a(130), a(130), a(40)]],
    ['a letter, two breaks, a letter', 'a\n\nb', ['a', 'b']],
    ['exactly 130', a(130), [a(130)]],
    ['Windows breaks', 'uno\r\ndos', ['uno', 'dos']],
    ['nothing', '', []],
    ['only breaks', '\n\n', []],
    ['cut inside a word', a(129) + 'bc', [a(129) + 'b', 'c']],
    ['an emoji is never split', a(129) + '😀b', [a(129) + '😀', 'b']],
  ])('%s', (_what, content, lines) => {
    expect(reviewLines(content)).toEqual(lines);
  });
});
