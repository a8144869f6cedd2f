// Pure pieces of the class video player: where a stream lives and which
// stream level a chosen height selects.

/** The video identifier: the last path segment of the episode's `url`, without its query string. */
export function videoIdentifier(url: string): string {
  const withoutQuery = url.split('?')[0];
  return withoutQuery.split('/').pop() ?? '';
}

/** The HLS playlist of an episode under the video delivery network's base. */
export function streamAddress(cdnBase: string, url: string): string {
  return `${cdnBase}/${videoIdentifier(url)}/playlist.m3u8`;
}

export interface Level {
  height: number;
}

/** The heights a stream offers, in level order, each once. */
export function offeredHeights(levels: readonly Level[]): number[] {
  return [...new Set(levels.map((l) => l.height))];
}

/**
 * The level that a chosen height makes current: of the levels with that
 * height, the last one; -1 when none has it.
 */
export function levelForHeight(levels: readonly Level[], height: number): number {
  let chosen = -1;
  levels.forEach((level, index) => {
    if (level.height === height) chosen = index;
  });
  return chosen;
}
