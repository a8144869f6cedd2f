import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.TIZAVEL_BUILD_DIR ?? path.join(repoRoot, 'build');
export const artifactsDir = path.join(repoRoot, 'e2e/.artifacts');

/** Values the global setup hands to every test file. */
export interface SuiteEnv {
  apiPort: number;
  uiOrigin: string;
}

export function suiteEnv(): SuiteEnv {
  const raw = process.env.TIZAVEL_E2E_ENV;
  if (!raw) throw new Error('the e2e global setup did not run');
  return JSON.parse(raw) as SuiteEnv;
}
