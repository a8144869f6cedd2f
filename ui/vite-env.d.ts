/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_API_ORIGIN?: string;
  readonly VITE_VIDEO_CDN_BASE?: string;
  readonly VITE_DOWNLOAD_URL?: string;
  readonly VITE_PRINT_ADDRESS?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
