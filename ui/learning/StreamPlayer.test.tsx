import { expect, test, vi } from 'vitest';
import { render } from '@testing-library/react';
import type Plyr from 'plyr';

// Stand-ins that record how the player drives the stream and control libraries.
const streams = vi.hoisted(() => [] as Array<FakeStream>);
const players = vi.hoisted(() => [] as Array<{ options: Plyr.Options; destroyed: boolean; media: HTMLVideoElement }>);
interface FakeStream {
  source?: string;
  media?: HTMLVideoElement;
  levels: Array<{ height: number }>;
  currentLevel: number;
  destroyed: boolean;
  parsed?: () => void;
}

vi.mock('hls.js', () => {
  class Hls implements FakeStream {
    static Events = { MANIFEST_PARSED: 'hlsManifestParsed' };
    static isSupported = () => true;
    source?: string;
    media?: HTMLVideoElement;
    levels: Array<{ height: number }> = [];
    currentLevel = -1;
    destroyed = false;
    parsed?: () => void;
    constructor() {
      streams.push(this);
    }
    on(_event: string, listener: () => void) {
      this.parsed = listener;
    }
    loadSource(address: string) {
      this.source = address;
    }
    attachMedia(media: HTMLVideoElement) {
      this.media = media;
    }
    destroy() {
      this.destroyed = true;
    }
  }
  return { default: Hls };
});
vi.mock('plyr', () => ({
  default: class {
    record: (typeof players)[number];
    constructor(media: HTMLVideoElement, options: Plyr.Options) {
      this.record = { options, destroyed: false, media };
      players.push(this.record);
    }
    destroy() {
      this.record.destroyed = true;
    }
  },
}));

const { StreamPlayer } = await import('./StreamPlayer');

test('each address gets its own stream and player, and the previous ones are released', () => {
  const view = render(<StreamPlayer address="https://cdn/a/playlist.m3u8" />);
  const [first] = streams;
  expect(first.source).toBe('https://cdn/a/playlist.m3u8');
  expect(players).toHaveLength(0); // no controls before the playlist is read

  first.levels = [{ height: 1080 }, { height: 720 }, { height: 480 }, { height: 720 }];
  first.parsed!();
  const options = players[0].options;
  expect(first.media).toMatchObject({ id: 'video', className: 'player', autoplay: false });
  expect(players[0].media).toBe(first.media);
  expect(options.quality).toMatchObject({ default: 720, options: [1080, 720, 480], forced: true });
  expect(options.settings).toEqual(['captions', 'quality', 'speed']);
  expect(options.iconUrl).not.toMatch(/^https?:/);
  expect(options.blankVideo).not.toMatch(/^https?:/);
  options.quality!.onChange!(720);
  expect(first.currentLevel).toBe(3);
  options.quality!.onChange!(480);
  expect(first.currentLevel).toBe(2);

  view.rerender(<StreamPlayer address="https://cdn/b/playlist.m3u8" />);
  expect(first.destroyed).toBe(true);
  expect(players[0].destroyed).toBe(true);
  const second = streams[1];
  expect(second.source).toBe('https://cdn/b/playlist.m3u8');
  expect(view.container.querySelectorAll('video')).toHaveLength(1);

  view.unmount();
  expect(second.destroyed).toBe(true);
});
