import lightLogo from '../assets/LOGO-TIZAVEL.png';
import darkLogo from '../assets/logo-dark.png';

/** One of the two logos; each screen chooses which and its size. */
export function Logo({ dark = false, width, height }: { dark?: boolean; width: number; height: number }) {
  return <img src={dark ? darkLogo : lightLogo} alt="Logo" width={width} height={height} style={{ width, height }} />;
}
