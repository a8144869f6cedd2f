#!/usr/bin/env bash
# Runs every benchmark; each prints its figures (nothing is asserted).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
for b in bench/*.sh; do
  [ "$b" = bench/run.sh ] && continue
  echo "== $b"
  bash "$b" "$build"
done
