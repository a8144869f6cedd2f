import { describe, expect, test } from 'vitest';
import { levelForHeight, offeredHeights, streamAddress, videoIdentifier } from './stream';

const CDN = 'https://cdn.example.net';

describe('stream address', () => {
  test.each([
    ['https://player.example.com/video/abc123?autoplay=true', 'abc123'],
    ['https://player.example.com/video/abc123', 'abc123'],
    ['https://player.example.com/video/abc123?a=1?b=2', 'abc123'],
    ['https://player.example.com/video/abc123?next=/x/y', 'abc123'],
    ['abc123', 'abc123'],
    ['https://player.example.com/video/', ''],
  ])('%s names the video %s', (url, id) => {
    expect(videoIdentifier(url)).toBe(id);
    expect(streamAddress(CDN, url)).toBe(`${CDN}/${id}/playlist.m3u8`);
  });
});

describe('quality choice', () => {
  const levels = [{ height: 1080 }, { height: 720 }, { height: 480 }, { height: 720 }, { height: 480 }];
  test.each([
    [1080, 0],
    [720, 3],
    [480, 4],
    [360, -1],
  ])('height %i makes level %i current', (height, level) => {
    expect(levelForHeight(levels, height)).toBe(level);
  });

  test('the menu offers each height once, in level order', () => {
    expect(offeredHeights(levels)).toEqual([1080, 720, 480]);
    expect(offeredHeights([])).toEqual([]);
  });
});
