import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

// End-to-end suite: Debian's chromium against the built interface and the
// real platform server. Files run one after another: they share one server
// port, which the interface build under test is pointed at.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  test: {
    include: ['**/*.test.ts'],
    globalSetup: ['./support/globalSetup.ts'],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 120_000,
  },
});
