#!/usr/bin/env bash
# The learning area in Debian's chromium: documents viewer against a bare
# pdf.js loop on the same file, and the JavaScript each route loads. Printed,
# never asserted.
#
#   bash bench/learning.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
exec env NODE_ENV=production npx vite-node bench/learning.ts "$(cd "${1:-build}" && pwd)"
