// Settings fixed at build time (CMake passes them to Vite as VITE_* values).
// The defaults point at the local platform server on this machine.
const env = import.meta.env;

export const config = {
  apiOrigin: env.VITE_API_ORIGIN || 'http://127.0.0.1:8000',
  videoCdnBase: env.VITE_VIDEO_CDN_BASE || 'http://127.0.0.1:8000/media/hls',
  downloadUrl: env.VITE_DOWNLOAD_URL || 'http://127.0.0.1:8000/descargas/',
  printAddress: env.VITE_PRINT_ADDRESS || 'http://127.0.0.1:1420/',
} as const;

/** The version this build announces; the version gate compares against it. */
export const BUILT_IN_VERSION = 330;
