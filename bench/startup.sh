#!/usr/bin/env bash
# Start-up benchmark of the desktop shell, printed, never asserted.
#
#   bench/startup.sh [build-dir] [runs]
#
# Side by side, in one virtual X display (Xvfb + openbox):
#   - the shell (its test-hooks build, which differs from the release build
#     only by a probe that prints when the first frame with content is painted)
#     cold-started with an empty profile, to the first paint of the landing
#     route;
#   - a bare WebKitGTK window (tizavel-bare-webview) showing a one-line page,
#     measured the same way.
# For each: wall time from exec to the engine's first contentful paint
# (PerformanceObserver "paint"), and to the moment the root element has
# content and two animation frames have passed (that frame is on screen);
# and the total memory of the process and its WebKit web and network
# processes (sum of PSS from /proc/<pid>/smaps_rollup, two seconds after the
# paint). Medians over the runs, and the ratio shell / bare. Then the Brotli
# sizes of the embedded interface files and of the JavaScript the landing
# route loaded.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
shell_exe="$build/shell/tizavel-test-hooks"
bare_exe="$build/shell/tizavel-bare-webview"
manifest="$build/shell/generated/embedded_assets.tsv"
for f in "$shell_exe" "$bare_exe" "$manifest"; do
  [ -e "$f" ] || { echo "missing $f: build with TIZAVEL_TEST_HOOKS=ON first" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tizavel-startup.XXXXXX)
xvfb_pid="" wm_pid="" app_pid=""
cleanup() {
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do timeout 2 wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY

descendants() {  # the pid and every process below it
  local pid=$1 child
  echo "$pid"
  for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do descendants "$child"; done
}

pss_kib() {  # total PSS of a process tree, in KiB
  local total=0 pid kib
  for pid in $(descendants "$1"); do
    kib=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${kib:-0}))
  done
  echo "$total"
}

# measure <exe> <label>: prints "<fcp-ms> <painted-ms> <pss-kib>", leaves
# the resources loaded before the paint in $work/<label>.resources.
measure() {
  local exe=$1 label=$2 home start paint fcp
  home=$(mktemp -d "$work/home.XXXXXX")
  : >"$work/out"
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    XDG_CONFIG_HOME=$home/.config "$exe" </dev/null >"$work/out" 2>/dev/null &
  app_pid=$!
  for _ in $(seq 1500); do grep -q '^probe fcp' "$work/out" && break; sleep 0.02; done
  paint=$(awk '/^probe paint/ { print $3; exit }' "$work/out")
  fcp=$(awk '/^probe fcp/ { print $3; exit }' "$work/out")
  [ -n "$paint" ] || { echo "$label did not paint" >&2; exit 1; }
  sleep 2
  local pss
  pss=$(pss_kib "$app_pid")
  grep '^probe resources' "$work/out" | cut -d' ' -f3- | tr ' ' '\n' >"$work/$label.resources" || true
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  sleep 0.5
  awk -v s="$start" -v f="$fcp" -v p="$paint" -v m="$pss" \
    'BEGIN { printf "%.0f %.0f %d\n", f < 0 ? -1 : f - s / 1e6, p - s / 1e6, m }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/shell.txt"
: >"$work/bare.txt"
for run in $(seq "$runs"); do
  measure "$shell_exe" shell >>"$work/shell.txt"
  measure "$bare_exe" bare >>"$work/bare.txt"
  printf 'run %d (fcp ms, on-screen ms, PSS KiB): shell %s | bare %s\n' "$run" "$(tail -n 1 "$work/shell.txt")" "$(tail -n 1 "$work/bare.txt")"
done

shell_fcp=$(cut -d' ' -f1 "$work/shell.txt" | median)
bare_fcp=$(cut -d' ' -f1 "$work/bare.txt" | median)
shell_ms=$(cut -d' ' -f2 "$work/shell.txt" | median)
bare_ms=$(cut -d' ' -f2 "$work/bare.txt" | median)
shell_kib=$(cut -d' ' -f3 "$work/shell.txt" | median)
bare_kib=$(cut -d' ' -f3 "$work/bare.txt" | median)

echo
echo "Start-up, median of $runs cold starts (empty profile each time), $(nproc) cores"
awk -v sf="$shell_fcp" -v bf="$bare_fcp" -v sm="$shell_ms" -v bm="$bare_ms" \
  -v sk="$shell_kib" -v bk="$bare_kib" 'BEGIN {
  printf "%-34s %12s %12s %8s\n", "", "shell", "bare WebKit", "ratio"
  printf "%-34s %9.0f ms %9.0f ms %8.2f\n", "exec to first contentful paint", sf, bf, sf / bf
  printf "%-34s %9.0f ms %9.0f ms %8.2f\n", "exec to content on screen", sm, bm, sm / bm
  printf "%-34s %9.1f MiB %8.1f MiB %8.2f\n", "memory (PSS, all processes)", sk / 1024, bk / 1024, sk / bk
}'

echo
echo "Embedded interface files (Brotli, quality 11)"
awk -F'\t' '{ raw += $3; br += $4; n++ } END {
  printf "  %d files: %.1f KiB raw, %.1f KiB compressed\n", n, raw / 1024, br / 1024 }' "$manifest"
grep -E '^tizavel://[^/]+/.*\.m?js$' "$work/shell.resources" | sed -E 's|^tizavel://[^/]+||' |
  sort -u >"$work/landing-js" || true
awk -F'\t' 'NR == FNR { want[$1] = 1; next } ($1 in want) { raw += $3; br += $4; n++ } END {
  printf "  JavaScript loaded by the landing route: %d file(s), %.1f KiB raw, %.1f KiB compressed\n",
    n, raw / 1024, br / 1024 }' "$work/landing-js" "$manifest"
