#!/usr/bin/env bash
# Runs every test: C++ (CTest: shell core, server, shell under Xvfb),
# interface (Vitest) and end to end (Playwright with Debian's chromium).
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
failed=()

echo "== C++ tests (CTest)"
(cd "$build" && ctest --output-on-failure -j "$(nproc)") || failed+=(ctest)

echo "== Interface tests (Vitest)"
npx vitest run --config ui/vite.config.ts || failed+=(vitest)

echo "== Type check"
npx tsc -p tsconfig.json --noEmit || failed+=(tsc)

echo "== End-to-end tests (Playwright, chromium)"
TIZAVEL_BUILD_DIR="$build" npx vitest run --config e2e/vitest.config.ts || failed+=(e2e)

if [ "${#failed[@]}" -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All test suites passed."
