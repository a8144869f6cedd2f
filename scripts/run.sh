#!/usr/bin/env bash
# Starts the local platform server (demo data on first start), waits until it
# answers, opens the window, and stops the server when the window's process ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

data="${XDG_DATA_HOME:-$HOME/.local/share}/tizavel-server"
mkdir -p "$data"
api="$(sed -n 's/^TIZAVEL_API_ORIGIN:STRING=//p' "$build/CMakeCache.txt")"
listen="${api#http://}"
listen="${listen#https://}"

# The demo credentials are printed once, at the first start, to this terminal.
"$build/server/tizavel-server" --data "$data" --listen "$listen" --seed demo &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 1 300); do
  curl -fsS "$api/users/get/update/1/" >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || { echo "The platform server did not start" >&2; exit 1; }
  sleep 0.2
done
echo "Platform server at $api (data in $data)"

"$build/shell/tizavel"
