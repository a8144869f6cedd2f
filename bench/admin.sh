#!/usr/bin/env bash
# Responsiveness of the administration screens with large data: the user
# screen with 10,000 accounts and the activity log with 50,000 entries, in
# Debian's chromium. Printed, never asserted.
#
#   bash bench/admin.sh [BUILD_DIR]
#
# Environment: TIZAVEL_BENCH_ACCOUNTS (default 10000), TIZAVEL_BENCH_LOG (default 50000).
set -euo pipefail
cd "$(dirname "$0")/.."
exec npx vite-node bench/admin-screens.ts "$(cd "${1:-build}" && pwd)"
