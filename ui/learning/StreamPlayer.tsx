import { useEffect, useRef, type CSSProperties } from 'react';
import Hls from 'hls.js';
import Plyr from 'plyr';
import 'plyr/dist/plyr.css';
import { levelForHeight, offeredHeights } from './stream';
import { playerOptions } from './playerOptions';

const brandColour = { '--plyr-color-main': '#394fa0' } as CSSProperties;

export const UNSUPPORTED_TEXT = 'Este equipo no puede reproducir el video.';

/**
 * One class video: an HLS stream in a Plyr player. The video element is made
 * here rather than by React because the player wraps and replaces it; each
 * new address (or leaving) destroys the previous stream and player, so no
 * stream keeps loading behind the next one.
 */
export function StreamPlayer({ address }: { address: string }) {
  const host = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const container = host.current!;
    const video = document.createElement('video');
    video.id = 'video';
    video.className = 'player';
    video.autoplay = false;
    container.append(video);

    let player: Plyr | null = null;
    let stream: Hls | null = null;
    if (Hls.isSupported()) {
      const current = new Hls();
      stream = current;
      current.on(Hls.Events.MANIFEST_PARSED, () => {
        if (player) return;
        const heights = offeredHeights(current.levels).filter((h) => h > 0);
        player = new Plyr(
          video,
          playerOptions(heights, (height) => {
            const level = levelForHeight(current.levels, height);
            if (level >= 0) current.currentLevel = level;
          }),
        );
        // Attached only now: the player keeps a copy of the element as it
        // found it, and a copy that carried the stream's address would try to
        // load it a second time (and fail).
        current.attachMedia(video);
      });
      current.loadSource(address);
    } else if (video.canPlayType('application/vnd.apple.mpegurl')) {
      // The web view plays HLS by itself: the stream picks its own quality.
      video.src = address;
      player = new Plyr(video, playerOptions([], () => undefined));
    } else {
      const note = document.createElement('p');
      note.className = 'p-6 text-center text-white';
      note.textContent = UNSUPPORTED_TEXT;
      container.replaceChildren(note);
    }

    return () => {
      // Out of the page first: the player would otherwise put back a copy of
      // the original video element, which tries to load the released stream.
      container.replaceChildren();
      player?.destroy();
      stream?.destroy();
    };
  }, [address]);
  return <div ref={host} style={brandColour} className="aspect-video w-full overflow-hidden rounded-lg bg-black" />;
}
