import type Plyr from 'plyr';
// Plyr's defaults fetch its icon sprite and its blank video from a public
// network; both travel with the interface files instead.
import iconUrl from '../assets/plyr.svg?url';
import blankVideo from '../assets/blank.mp4?url';

const CONTROLS = [
  'play-large',
  'restart',
  'rewind',
  'play',
  'fast-forward',
  'progress',
  'current-time',
  'duration',
  'mute',
  'volume',
  'captions',
  'settings',
  'fullscreen',
];

// The library's English labels, except speed and quality.
const LABELS = {
  restart: 'Restart',
  rewind: 'Rewind {seektime}s',
  play: 'Play',
  pause: 'Pause',
  fastForward: 'Forward {seektime}s',
  seek: 'Seek',
  seekLabel: '{currentTime} of {duration}',
  played: 'Played',
  buffered: 'Buffered',
  currentTime: 'Current time',
  duration: 'Duration',
  volume: 'Volume',
  mute: 'Mute',
  unmute: 'Unmute',
  enableCaptions: 'Enable captions',
  disableCaptions: 'Disable captions',
  download: 'Download',
  enterFullscreen: 'Enter fullscreen',
  exitFullscreen: 'Exit fullscreen',
  frameTitle: 'Player for {title}',
  captions: 'Captions',
  settings: 'Settings',
  pip: 'PIP',
  menuBack: 'Go back to previous menu',
  speed: 'Velocidad',
  normal: 'Normal',
  quality: 'Calidad',
  loop: 'Loop',
  start: 'Start',
  end: 'End',
  all: 'All',
  reset: 'Reset',
  disabled: 'Disabled',
  enabled: 'Enabled',
  advertisement: 'Ad',
  qualityBadge: { 2160: '4K', 1440: 'HD', 1080: 'HD', 720: 'HD', 576: 'SD', 480: 'SD' },
};

export const DEFAULT_QUALITY = 720;

/**
 * The player's options for a stream offering `heights`. Quality is forced: the
 * player does not switch sources itself but hands the chosen height to
 * `onQuality`, which picks the stream level.
 */
export function playerOptions(heights: number[], onQuality: (height: number) => void): Plyr.Options {
  return {
    controls: CONTROLS,
    settings: ['captions', 'quality', 'speed'],
    quality: { default: DEFAULT_QUALITY, options: heights, forced: true, onChange: onQuality },
    i18n: LABELS,
    iconUrl,
    blankVideo,
  };
}
