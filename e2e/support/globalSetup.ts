import { execFileSync } from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { freePort } from './ports';
import { serveFolder } from './staticServer';
import { repoRoot, type SuiteEnv } from './env';

// Builds the interface once, pointed at the port where the test files start
// the platform server, and serves it over loopback for the whole run. Each run
// builds into its own folder, so runs side by side do not disturb each other.
export default async function setup(): Promise<() => Promise<void>> {
  const apiPort = await freePort();
  const uiDistDir = await fs.mkdtemp(path.join(os.tmpdir(), 'tizavel-e2e-ui-'));
  execFileSync(
    'npx',
    ['vite', 'build', '--config', 'ui/vite.config.ts', '--outDir', uiDistDir, '--emptyOutDir', '--logLevel', 'warn'],
    {
      cwd: repoRoot,
      stdio: 'inherit',
      env: {
        ...process.env,
        // Vitest runs in test mode; the interface under test is built as released.
        NODE_ENV: 'production',
        VITE_API_ORIGIN: `http://127.0.0.1:${apiPort}`,
        VITE_VIDEO_CDN_BASE: `http://127.0.0.1:${apiPort}/media/hls`,
      },
    },
  );
  const ui = await serveFolder(uiDistDir);
  const env: SuiteEnv = { apiPort, uiOrigin: ui.origin };
  process.env.TIZAVEL_E2E_ENV = JSON.stringify(env);
  return async () => {
    await ui.close();
    await fs.rm(uiDistDir, { recursive: true, force: true });
  };
}
