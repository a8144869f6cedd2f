#!/usr/bin/env bash
# Drives the real shell in a virtual X display with openbox as window manager.
#
#   run.sh <scenario> <test-hooks-shell> <release-shell> <work-folder> <app-id>
#
# Scenarios: start, storage, close, quit, links, edit, release, fatal.
# The test-hooks shell prints "probe ..." lines and runs page commands read
# from stdin (see platform/gtk/probe.hpp). Each scenario gets a fresh display,
# HOME and data folder under <work-folder>/<scenario>; screenshots stay there.
set -euo pipefail

scenario=$1
probe_exe=$2
release_exe=$3
work=$4/$scenario
app_id=$5
readonly screen_w=1280 screen_h=800

rm -rf "$work"
mkdir -p "$work"

say() { echo "[$scenario] $*"; }
fail() {
  echo "FAIL [$scenario]: $*" >&2
  for f in shell-stderr.log shell-stdout.log; do
    [ -s "$work/$f" ] && { echo "--- $f" >&2; tail -n 20 "$work/$f" >&2; }
  done
  exit 1
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
between() { awk -v x="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(x >= lo && x <= hi) }'; }

# wait_for <seconds> <command...>: until the command succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

xvfb_pid="" wm_pid="" shell_pid=""
cleanup() {
  for pid in "$shell_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap cleanup EXIT

isolate_user() {
  export HOME="$work/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache"
  export GDK_BACKEND=x11 NO_AT_BRIDGE=1
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
  mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

  # The system's default handler for web, mail and telephone addresses is a
  # script that writes down what it was asked to open.
  cat >"$work/open-url" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened.txt"
EOF
  chmod +x "$work/open-url"
  cat >"$XDG_DATA_HOME/applications/tizavel-test-opener.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Test opener
Exec=$work/open-url %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;
NoDisplay=true
EOF
  {
    echo "[Default Applications]"
    for s in http https mailto tel; do echo "x-scheme-handler/$s=tizavel-test-opener.desktop"; done
  } >"$XDG_CONFIG_HOME/mimeapps.list"
}

start_display() {
  Xvfb -displayfd 5 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset \
    5>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for 10 timeout 2 wmctrl -m || fail "openbox did not start"
}

# --- the shell process -------------------------------------------------------

# start_shell <executable>: runs it with its stdin and stdout connected to us.
start_shell() {
  rm -f "$work/to-shell" "$work/from-shell"
  mkfifo "$work/to-shell" "$work/from-shell"
  "$1" <"$work/to-shell" >"$work/from-shell" 2>>"$work/shell-stderr.log" &
  shell_pid=$!
  pending=""
  exec {to_shell}>"$work/to-shell" {from_shell}<"$work/from-shell"
}

# expect <prefix> <seconds>: reads the shell's output up to a line starting
# with the prefix; the rest of that line goes to $LINE.
pending=""  # a line read only in part when a read timed out
expect() {
  local prefix=$1 deadline=$((SECONDS + $2)) chunk status line
  while ((SECONDS < deadline)); do
    status=0
    IFS= read -r -t 1 -u "$from_shell" chunk || status=$?
    if ((status == 0)); then
      line=$pending$chunk
      pending=""
      echo "$line" >>"$work/shell-stdout.log"
      if [[ $line == "$prefix"* ]]; then
        LINE=${line#"$prefix"}
        LINE=${LINE# }
        return 0
      fi
    else
      pending+=$chunk  # on a timeout, read keeps what it got so far
      kill -0 "$shell_pid" 2>/dev/null || fail "the shell ended while waiting for \"$prefix\""
    fi
  done
  fail "no \"$prefix\" from the shell within $2 s"
}

# page <js>: runs the body of an async function in the page; its JSON value
# goes to $RESULT. A rejected or throwing command fails the test.
page() {
  printf '%s\n' "${1//$'\n'/ }" >&"$to_shell"  # one command per line
  expect "probe " 15
  until [[ $LINE == result* || $LINE == error* ]]; do expect "probe " 15; done
  [[ $LINE == result* ]] || fail "page command failed: ${LINE#error } ($1)"
  RESULT=${LINE#result }
}

expect_page() {  # expect_page <js> <json>
  page "$1"
  [ "$RESULT" = "$2" ] || fail "page: $1 -> $RESULT, expected $2"
}

# poll_page <js> <json> [seconds]: until the page's value is that (input
# events reach the page asynchronously).
poll_page() {
  local deadline=$((SECONDS + ${3:-5}))
  until page "$1" && [ "$RESULT" = "$2" ]; do
    ((SECONDS < deadline)) || fail "page: $1 -> $RESULT, expected $2"
    sleep 0.2
  done
}

# The managed window titled exactly "Tizavel".
window_id() {
  timeout 5 wmctrl -l | awk 'NF == 4 && $4 == "Tizavel" { print $1 }'
}

wait_window() {
  wait_for 20 bash -c "timeout 5 wmctrl -l | grep -q ' Tizavel\$'" || fail "no window titled Tizavel"
  WINDOW=$(window_id | head -n 1)
  [ -n "$WINDOW" ] || fail "no window titled Tizavel"
}

# Started and showing the interface: painted, with its window managed.
start_interface() {
  start_shell "$probe_exe"
  expect "probe paint" 30
  wait_window
  # The interface registers its close listener as it mounts; give the
  # round trip to the shell a moment before anything asks to close.
  sleep 0.5
}

geometry() {  # geometry <window> -> "W H"
  timeout 5 xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
}

is_maximized() {
  local state
  state=$(timeout 5 xprop -id "$WINDOW" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}

screenshot() {  # screenshot <name>: saves <work>/<name>.png
  timeout 10 import -window root "$work/$1.png" || fail "screenshot $1 failed"
  say "screenshot: $work/$1.png"
}

colours() { timeout 10 convert "$work/$1.png" -format %k info:; }

focus_window() {
  timeout 5 xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 ||
    timeout 5 wmctrl -i -a "$WINDOW"
  sleep 0.2
}

# wait_menu_open <x>: a menu of the menu bar is open, its left edge at x or
# further right (the application menu opens at the left edge, File after it).
# Open menus are popovers: viewable children of the root window with the
# window's name, while the window itself sits inside the manager's frame.
wait_menu_open() {
  local deadline=$((SECONDS + 5)) id x
  while ((SECONDS < deadline)); do
    for id in $(timeout 5 xwininfo -root -children | awk '/"Tizavel": \("tizavel/ { print $1 }'); do
      x=$(timeout 5 xwininfo -id "$id" |
        awk '/Map State: IsViewable/ { v = 1 } /Absolute upper-left X/ { x = $NF } END { if (v) print x }')
      [ -n "$x" ] && ((x >= $1)) && return 0
    done
    sleep 0.1
  done
  return 1
}

# wait_exit <seconds>: the shell ends within that time; sets $STATUS.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$shell_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the shell still runs $1 s later"
    sleep 0.05
  done
  STATUS=0
  wait "$shell_pid" || STATUS=$?
  shell_pid=""
  exec {to_shell}>&- {from_shell}<&-
}

# close_by <method>: asks to close the window, checks the closing screen and
# that the process ends about one second later with status 0.
close_by() {
  local method=$1 asked done_at
  focus_window
  case $method in
    window-manager)
      asked=$(now)
      timeout 5 wmctrl -i -c "$WINDOW"
      ;;
    ctrl-w)
      asked=$(now)
      timeout 5 xdotool key ctrl+w
      ;;
    menu)  # File > Close Window, through the menu bar's keyboard navigation
      local attempt opened=""
      for attempt in 1 2 3; do
        timeout 5 xdotool key F10
        if wait_menu_open -100; then
          sleep 0.3  # let the open menu take the keyboard
          timeout 5 xdotool key Right
          wait_menu_open 20 && opened=yes && break
        fi
        say "menu: attempt $attempt did not reach the File menu"
        timeout 5 xdotool key Escape Escape Escape
        sleep 0.5
      done
      [ -n "$opened" ] || fail "the File menu did not open"
      asked=$(now)
      timeout 5 xdotool key Return
      ;;
  esac
  sleep 0.4
  kill -0 "$shell_pid" 2>/dev/null || fail "$method: the window closed at once"
  poll_page 'return document.body.innerText.includes("TIZAVEL")' false 3
  screenshot "closing-$method"
  wait_exit 10
  done_at=$(now)
  local took
  took=$(elapsed "$asked" "$done_at")
  say "$method: exit status $STATUS, $took s after the close request"
  [ "$STATUS" -eq 0 ] || fail "$method: exit status $STATUS"
  # About one second; the upper bound leaves room for a machine busy with
  # other tests.
  between "$took" 0.9 8.0 || fail "$method: ended $took s after the request, expected about 1 s"
}

# --- scenarios -----------------------------------------------------------------

scenario_start() {
  start_interface
  local title
  title=$(timeout 5 xprop -id "$WINDOW" _NET_WM_NAME)
  [[ $title == *'"Tizavel"' ]] || fail "window title: $title"
  wait_for 5 is_maximized || fail "the window is not maximized"
  read -r w h < <(geometry "$WINDOW")
  say "maximized: ${w}x${h} on a ${screen_w}x${screen_h} screen"
  ((w >= screen_w - 8 && h >= screen_h - 60)) || fail "maximized window is ${w}x${h}"

  expect_page 'return [window.__TIZAVEL__.windowLabel, window.__TIZAVEL__.windowLabels]' \
    '["main",["main"]]'
  expect_page 'return location.href' '"tizavel://app/"'
  expect_page 'return document.body.innerText.includes("TIZAVEL")' true
  screenshot landing
  (($(colours landing) > 100)) || fail "the landing screenshot looks blank"

  timeout 5 wmctrl -i -r "$WINDOW" -b remove,maximized_vert,maximized_horz
  wait_for 5 bash -c "! timeout 5 xprop -id $WINDOW _NET_WM_STATE | grep -q MAXIMIZED"
  wait_for 5 bash -c "timeout 5 xwininfo -id $WINDOW | grep -q 'Width: 1100'" || true
  read -r w h < <(geometry "$WINDOW")
  say "restored: ${w}x${h}"
  ((w == 1100 && h == 700)) || fail "restored window is ${w}x${h}, expected 1100x700"
  poll_page 'return innerWidth' 1100
  sleep 0.3
  screenshot restored
}

scenario_storage() {
  local token=$RANDOM$RANDOM
  start_interface
  expect_page 'return !!document.querySelector(".dark")' true
  expect_page "localStorage.setItem('theme', JSON.stringify({state: {darkMode: false}, version: 0}));
    localStorage.setItem('storage-test', '$token'); return 'stored'" '"stored"'
  focus_window
  timeout 5 xdotool key ctrl+q
  wait_exit 10
  [ "$STATUS" -eq 0 ] || fail "first run ended with status $STATUS"
  [ -d "$XDG_DATA_HOME/$app_id" ] || fail "no data folder $XDG_DATA_HOME/$app_id"

  start_interface
  expect_page "return localStorage.getItem('storage-test')" "\"$token\""
  expect_page "return JSON.parse(localStorage.getItem('theme')).state.darkMode" false
  expect_page 'return !!document.querySelector(".dark")' false
  screenshot light-theme
  focus_window
  timeout 5 xdotool key ctrl+q
  wait_exit 10
}

scenario_close() {
  for method in window-manager ctrl-w menu; do
    start_interface
    close_by "$method"
  done
}

# A close-requested listener of our own that leaves a trace outside the page.
trace_close_requests() {
  expect_page 'await window.__TIZAVEL__.listenCloseRequested("main",
      () => window.__TIZAVEL__.openUrl("https://example.com/close-requested"));
    return "listening"' '"listening"'
}

scenario_quit() {
  start_interface
  trace_close_requests
  focus_window
  local asked took
  asked=$(now)
  timeout 5 xdotool key ctrl+q
  wait_exit 5
  took=$(elapsed "$asked" "$(now)")
  say "quit: exit status $STATUS after $took s"
  [ "$STATUS" -eq 0 ] || fail "quit: exit status $STATUS"
  between "$took" 0 0.9 || fail "quit took $took s; it must not wait for the close flow"
  sleep 1
  ! grep -q close-requested "$work/opened.txt" 2>/dev/null || fail "quit asked the page to close"
}

scenario_links() {
  start_interface
  # Each anchor is clicked inside a child element; a listener on the document
  # (after the shell's) records whether the click's navigation was cancelled,
  # then cancels it anyway so nothing navigates during the test.
  page 'const cases = [
      ["https://example.com/descargas/", "_blank", false, true],
      ["http://example.org/a?b=1", "_blank", false, true],
      ["mailto:soporte@example.com", "_blank", false, true],
      ["tel:5551234", "_blank", false, true],
      ["/login", "_blank", false, false],
      ["https://example.com/no-target", "", false, false],
      ["https://example.com/self", "_self", false, false],
      ["ftp://example.com/file", "_blank", false, false],
      ["https://example.com/by-base", "", true, true],
    ];
    const results = [];
    for (const [href, target, baseBlank, expected] of cases) {
      const base = document.querySelector("base") || document.head.appendChild(document.createElement("base"));
      base.target = baseBlank ? "_blank" : "";
      const a = document.createElement("a");
      a.href = href;
      if (target) a.target = target;
      const inner = a.appendChild(document.createElement("span"));
      inner.textContent = "link";
      document.body.appendChild(a);
      let cancelled = null;
      const record = (e) => { cancelled = e.defaultPrevented; e.preventDefault(); };
      document.addEventListener("click", record);
      inner.click();
      document.removeEventListener("click", record);
      a.remove();
      if (cancelled !== expected) results.push(href + " " + target + " base:" + baseBlank + " -> " + cancelled);
    }
    document.querySelector("base").remove();
    return results;'
  [ "$RESULT" = "[]" ] || fail "link interceptor: $RESULT"

  local want="https://example.com/descargas/ http://example.org/a?b=1 mailto:soporte@example.com tel:5551234 https://example.com/by-base"
  wait_for 10 bash -c "[ \$(wc -l <'$work/opened.txt') -ge 5 ]" || fail "opened: $(cat "$work/opened.txt" 2>/dev/null)"
  local got
  got=$(sort "$work/opened.txt" | tr '\n' ' ')
  [ "$got" = "$(tr ' ' '\n' <<<"$want" | sort | tr '\n' ' ')" ] || fail "opened: $got"
  expect_page 'return location.href' '"tizavel://app/"'

  # The bridge's refusals reach the page as readable errors.
  expect_page 'return window.__TIZAVEL__.openUrl("ftp://example.com/a").then(() => "opened", (e) => e instanceof Error && e.message)' \
    '"not allowed to open \"ftp://example.com/a\": the address is outside the open scope"'
  expect_page 'return window.__TIZAVEL__.openUrl("https://a").then(() => "opened", (e) => e.message)' \
    '"not allowed to open \"https://a\": the address is outside the open scope"'
  expect_page 'return window.__TIZAVEL__.closeWindow("settings").then(() => "closed", (e) => e.message)' \
    '"unknown window label \"settings\""'
  expect_page 'return window.__TIZAVEL__.listenCloseRequested("settings", () => {}).then(() => "listening", (e) => e.message)' \
    '"unknown window label \"settings\""'
  expect_page 'return window.__TIZAVEL__.openUrl("https://example.com/printed").then(() => "opened")' '"opened"'
  wait_for 10 grep -qx "https://example.com/printed" "$work/opened.txt" || fail "openUrl did not reach the system"

  # A frame of another origin inside the interface (as an embedded course
  # video is) cannot use the bridge.
  page 'const inner = "const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tizavel;" +
      "const report = (v) => parent.postMessage(v, \"*\");" +
      "if (!h) report(\"no channel\"); else h.postMessage(JSON.stringify({op: \"close\", label: \"main\"}))" +
      ".then(() => report(\"closed\"), (e) => report(\"refused: \" + (e && e.message || e)));";
    const frame = document.createElement("iframe");
    frame.src = "data:text/html," + encodeURIComponent("<script>" + inner + "</script>");
    const answer = new Promise((resolve) => window.addEventListener("message", (e) => resolve(e.data), { once: true }));
    document.body.appendChild(frame);
    const result = await answer;
    frame.remove();
    return result;'
  say "bridge from a foreign frame: $RESULT"
  [[ $RESULT == '"no channel"' || $RESULT == '"refused: the shell bridge is not available to this page"' ]] ||
    fail "a foreign frame used the bridge: $RESULT"

  # A reload drops the old document's listener; the new document listens again.
  page 'location.reload(); return "reloading"'
  expect "probe load" 20
  sleep 1
  trace_close_requests
  close_by window-manager
  wait_for 5 grep -q close-requested "$work/opened.txt" || fail "the close request did not reach the page"
}

# The Edit menu's shortcuts act on the web view's text fields.
scenario_edit() {
  start_interface
  expect_page 'const field = document.createElement("input");
    field.id = "edit-test";
    field.style = "position: fixed; top: 0; left: 0; z-index: 9999";
    document.body.appendChild(field);
    field.focus();
    return document.activeElement === field' true
  focus_window
  timeout 10 xdotool type --delay 60 "hola"
  local value='document.getElementById("edit-test").value'
  poll_page "return $value" '"hola"'
  local keys expected
  while IFS='|' read -r keys expected; do
    # shellcheck disable=SC2086 # one or more key names
    timeout 5 xdotool key --delay 60 $keys
    poll_page "return $value" "$expected"
    sleep 0.5  # the clipboard changes hands asynchronously
  done <<'KEYS'
ctrl+a ctrl+c|"hola"
End ctrl+v|"holahola"
ctrl+z|"hola"
shift+ctrl+z|"holahola"
ctrl+a ctrl+x|""
ctrl+v ctrl+v|"holaholaholahola"
KEYS
}

scenario_release() {
  start_shell "$release_exe"
  wait_window
  wait_for 5 is_maximized || fail "the window is not maximized"
  sleep 2
  screenshot release
  timeout 5 wmctrl -i -c "$WINDOW"
  wait_exit 10
  [ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
}

scenario_fatal() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY GDK_BACKEND=x11 "$release_exe" \
    >"$work/stdout.log" 2>"$work/stderr.log" </dev/null || status=$?
  say "exit status $status; stderr: $(cat "$work/stderr.log")"
  [ "$status" -ne 0 ] || fail "the shell started without a display"
  grep -q '^error while running the Tizavel application: cannot open a display' "$work/stderr.log" ||
    fail "no fatal message on stderr"
}

case $scenario in
  fatal) scenario_fatal ;;
  start | storage | close | quit | links | edit | release)
    isolate_user
    start_display
    "scenario_$scenario"
    ;;
  *) fail "unknown scenario" ;;
esac
say "passed"
