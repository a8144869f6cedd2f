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

# The demo accounts' password comes from TIZAVEL_DEMO_PASSWORD; without it a
# random one is printed once, at the first start, to this terminal.
demo=()
[ -n "${TIZAVEL_DEMO_PASSWORD:-}" ] && demo=(--demo-password "$TIZAVEL_DEMO_PASSWORD")
"$build/server/tizavel-server" --data "$data" --listen "$listen" --seed demo "${demo[@]}" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 1 300); do
  curl -fsS "$api/users/get/update/1/" >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || { echo "The platform server did not start" >&2; exit 1; }
  sleep 0.2
done
echo "Platform server at $api (data in $data)"

"$build/shell/tizavel"
