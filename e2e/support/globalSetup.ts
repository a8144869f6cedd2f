import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { freePort } from './ports';
import { serveFolder } from './staticServer';
import { buildInterfaceFor } from './buildInterface';
import type { SuiteEnv } from './env';

// Builds the interface once, pointed at the port where the test files start
// the platform server, and serves it over loopback for the whole run. Each run
// builds into its own folder, so runs side by side do not disturb each other.
export default async function setup(): Promise<() => Promise<void>> {
  const apiPort = await freePort();
  const uiDistDir = await fs.mkdtemp(path.join(os.tmpdir(), 'tizavel-e2e-ui-'));
  buildInterfaceFor(apiPort, uiDistDir);
  const ui = await serveFolder(uiDistDir);
  const env: SuiteEnv = { apiPort, uiOrigin: ui.origin };
  process.env.TIZAVEL_E2E_ENV = JSON.stringify(env);
  return async () => {
    await ui.close();
    await fs.rm(uiDistDir, { recursive: true, force: true });
  };
}
