#!/usr/bin/env bash
# Loads the platform server with wrk on loopback and prints requests per
# second and latency percentiles: account searches over many accounts and
# catalogue reads over 500 courses. Printed, never asserted.
#
#   bash bench/server.sh [BUILD_DIR]
#
# Environment: TIZAVEL_BENCH_USERS (accounts to seed, default 100000),
# TIZAVEL_BENCH_DURATION (per scenario, default 10s),
# TIZAVEL_BENCH_CONNECTIONS (default 16), TIZAVEL_BENCH_THREADS (wrk threads, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
exe="$build/server/tizavel-server"
users=${TIZAVEL_BENCH_USERS:-100000}
duration=${TIZAVEL_BENCH_DURATION:-10s}
connections=${TIZAVEL_BENCH_CONNECTIONS:-16}
wrk_threads=${TIZAVEL_BENCH_THREADS:-2}

command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)"; exit 1; }
[ -x "$exe" ] || { echo "build the server first: $exe is missing"; exit 1; }

dir=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

echo "== Seeding $users accounts"
printf 'clave-de-bench-1\n' | "$exe" create-user --data "$dir" --username benchadmin \
  --email benchadmin@bench.tizavel.test --staff >/dev/null
start=$(date +%s%N)
"$exe" --data "$dir" --listen 127.0.0.1:0 --seed bench-users "$users" --access-log off \
  --threads "$connections" >"$dir/stdout" 2>"$dir/stderr" &
pid=$!
for _ in $(seq 1 600); do
  grep -q '^listening on ' "$dir/stdout" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { cat "$dir/stderr"; exit 1; }
  sleep 0.1
done
base=$(sed -n 's/^listening on //p' "$dir/stdout")
[ -n "$base" ] || { echo "the server did not start"; cat "$dir/stderr"; exit 1; }
echo "seeded and listening after $(( ($(date +%s%N) - start) / 1000000 )) ms at $base"

token=$(curl -sf -X POST "$base/users/login/" -H 'Content-Type: application/json' \
  -d '{"username":"benchadmin","password":"clave-de-bench-1"}' | sed -n 's/.*"access":"\([^"]*\)".*/\1/p')
[ -n "$token" ] || { echo "sign-in failed"; exit 1; }
auth="Authorization: Bearer $token"

# One line per scenario: name, whether it needs the token, path.
today=$(date +%d-%m-%Y)
month_ago=$(date -d '30 days ago' +%d-%m-%Y)
scenarios=(
  "version (tiny reply)|no|/users/get/update/1/"
  "privacy policy list, 96 items (~20 KB)|no|/users/get/politica/"
  "searchUsers: one account by user name|yes|/users/super_search_users/?query=alumno0012345&desde=&hasta=&pk="
  "searchUsers: surname, ~5000 accounts (~1.1 MB)|yes|/users/super_search_users/?query=garc%C3%ADa&desde=&hasta=&pk="
  "searchUsers: last 30 days and one course|yes|/users/super_search_users/?query=&desde=$month_ago&hasta=$today&pk=3"
  "searchUsers: text, dates and two courses|yes|/users/super_search_users/?query=mart&desde=$month_ago&hasta=$today&pk=2,5"
  "getCourses: catalogue of 500 courses, 8 classes and 3 reviews each|yes|/get/cursos/"
  "searchCourses: author over 500 courses|yes|/search/curso/?query=garc%C3%ADa"
  "getCourse: one course|yes|/get/solo/curso/250/"
)

for s in "${scenarios[@]}"; do
  IFS='|' read -r name needs_token path <<<"$s"
  headers=()
  if [ "$needs_token" = yes ]; then headers=(-H "$auth"); fi
  size=$(curl -s -o /dev/null -w '%{size_download}' "${headers[@]}" "$base$path" || true)
  echo
  echo "== $name  ($path, reply $size bytes)"
  args=(-t "$wrk_threads" -c "$connections" -d "$duration" --latency "${headers[@]}")
  wrk "${args[@]}" "$base$path" | grep -E 'Requests/sec|Transfer/sec|^ +(50|75|90|99)%|Latency  |requests in|Non-2xx|Socket errors'
done
echo
echo "(full replies of all 100000 accounts: $(curl -s -o /dev/null -w '%{size_download} bytes in %{time_total} s' -H "$auth" "$base/users/super_search_users/?query=&desde=&hasta=&pk="))"
