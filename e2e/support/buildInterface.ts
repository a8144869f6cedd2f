import { execFileSync } from 'node:child_process';
import { repoRoot } from './env';

/**
 * Builds the interface, as released, into `outDir`, pointed at a platform
 * server on loopback at `apiPort` (its API and its demo video streams).
 */
export function buildInterfaceFor(apiPort: number, outDir: string): void {
  execFileSync('npx', ['vite', 'build', '--config', 'ui/vite.config.ts', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn'], {
    cwd: repoRoot,
    stdio: 'inherit',
    env: {
      ...process.env,
      // Test runners and vite-node run in other modes; the interface is built as shipped.
      NODE_ENV: 'production',
      VITE_API_ORIGIN: `http://127.0.0.1:${apiPort}`,
      VITE_VIDEO_CDN_BASE: `http://127.0.0.1:${apiPort}/media/hls`,
    },
  });
}
