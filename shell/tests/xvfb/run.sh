#!/usr/bin/env bash
# Drives the real shell in a virtual X display with openbox as window manager.
#
#   run.sh <scenario> <test-hooks-shell> <release-shell> <work-folder> <app-id>
#          [<platform-server> <api-origin> <print-address>]
#
# Scenarios: start, storage, close, quit, links, edit, release, fatal, print,
# logout, printlog (the last three need the three optional arguments: the
# server executable and the API origin and print address the shell was built
# with).
# The test-hooks shell prints "probe ..." lines and runs page commands read
# from stdin (see platform/gtk/probe.hpp). Each scenario gets a fresh display,
# HOME and data folder under <work-folder>/<scenario>; screenshots stay there.
# Exit status 77: skipped (what it needs is not available on this machine).
set -euo pipefail

scenario=$1
probe_exe=$2
release_exe=$3
work=$4/$scenario
app_id=$5
server_exe=${6:-}
api_origin=${7:-}
print_address=${8:-}
readonly screen_w=1280 screen_h=800

rm -rf "$work"
mkdir -p "$work"

say() { echo "[$scenario] $*"; }
fail() {
  echo "FAIL [$scenario]: $*" >&2
  for f in shell-stderr.log shell-stdout.log server-stderr.log; do
    [ -s "$work/$f" ] && { echo "--- $f" >&2; tail -n 20 "$work/$f" >&2; }
  done
  exit 1
}
skip() {
  echo "SKIPPED [$scenario]: $*"
  exit 77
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

xvfb_pid="" wm_pid="" shell_pid="" holder_pid="" server_pid=""
cleanup() {
  for pid in "$shell_pid" "$holder_pid" "$server_pid" "$wm_pid" "$xvfb_pid"; do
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

# --- the print view and the platform server ------------------------------------

listening_on() {  # listening_on <port>: something listens on that TCP port
  [ -n "$(ss -Htln "sport = :$1")" ]
}

# start_server <port> <data-folder> [flags...]: the platform server on
# 127.0.0.1:<port>, its pid in $server_pid; false when it ended before
# listening (its reasons are in server-stderr.log).
start_server() {
  local port=$1 data=$2 deadline=$((SECONDS + 60))
  shift 2
  : >"$work/server-stdout.log"
  "$server_exe" --listen "127.0.0.1:$port" --data "$data" "$@" \
    >"$work/server-stdout.log" 2>>"$work/server-stderr.log" &
  server_pid=$!
  until grep -q '^listening on ' "$work/server-stdout.log"; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null || true
      server_pid=""
      return 1
    fi
    ((SECONDS < deadline)) || fail "the platform server did not listen within 60 s"
    sleep 0.1
  done
}

stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

# fetch <name> <curl arguments...>: one request; the status line and fields
# go to <work>/<name>.headers, the body to <work>/<name>.body.
fetch() {
  local name=$1
  shift
  curl -sS -g -m 10 -D "$work/$name.headers" -o "$work/$name.body" "$@" ||
    fail "$name: curl $* failed"
}
status_of() { head -n 1 "$work/$1.headers" | tr -d '\r' | cut -d ' ' -f 2; }
field_of() {  # field_of <name> <field>
  grep -i "^$2:" "$work/$1.headers" | head -n 1 | cut -d : -f 2- | tr -d '\r' | sed 's/^ *//'
}
expect_status() {
  [ "$(status_of "$1")" = "$2" ] || fail "$1: status $(status_of "$1"), expected $2"
}
expect_field() {  # expect_field <name> <field> <value>
  [ "$(field_of "$1" "$2")" = "$3" ] || fail "$1: $2 is \"$(field_of "$1" "$2")\", expected \"$3\""
}

# raw_request <port> <bytes>: sends them as they are (printf %b escapes);
# the whole answer goes to <work>/raw.answer, its first line to $RAW.
raw_request() {
  local conn
  exec {conn}<>"/dev/tcp/127.0.0.1/$1"
  printf '%b' "$2" >&"$conn"
  timeout 10 cat <&"$conn" >"$work/raw.answer" || true
  exec {conn}<&-
  RAW=$(head -n 1 "$work/raw.answer" | tr -d '\r')
}

# The digest of what the window's page gets for a path of its own origin.
page_digest() {
  page "const bytes = await (await fetch('$1')).arrayBuffer();
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')"
  DIGEST=${RESULT//\"/}
}

scenario_print() {
  start_shell "$probe_exe"
  expect "probe print" 30
  local address=$LINE
  expect "probe paint" 30
  wait_window
  [[ $address =~ ^http://127\.0\.0\.1:([0-9]+)/$ ]] || fail "print view at \"$address\""
  local port=${BASH_REMATCH[1]}
  say "print view at $address"

  # Bound to 127.0.0.1 only: one listening socket, the shell's, and no other
  # address of this machine reaches the port.
  local sockets other host status
  sockets=$(ss -Htlnp "sport = :$port")
  say "listening: $sockets"
  [ "$(wc -l <<<"$sockets")" -eq 1 ] || fail "sockets on port $port: $sockets"
  [ "$(awk '{ print $4 }' <<<"$sockets")" = "127.0.0.1:$port" ] || fail "listens as $sockets"
  [[ $sockets == *"pid=$shell_pid,"* ]] || fail "the listener is not the shell's: $sockets"
  for other in 127.0.0.2 ::1 $(hostname -I 2>/dev/null); do
    [[ $other == fe80:* ]] && continue  # link-local: needs a zone
    host=$other
    [[ $other == *:* ]] && host="[$other]"
    status=0
    curl -sS -g -m 5 -o /dev/null "http://$host:$port/" 2>/dev/null || status=$?
    say "http://$host:$port/: curl status $status"
    [ "$status" -eq 7 ] || fail "port $port answers on $other (curl status $status)"
  done

  # A client that never finishes its request holds nothing: others are
  # answered meanwhile, and it is let go within seconds.
  local stuck opened took
  exec {stuck}<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n' >&"$stuck"
  opened=$(now)

  # The entry document and a script, the same bytes the window gets.
  fetch index "$address"
  expect_status index 200
  expect_field index Content-Type "text/html; charset=utf-8"
  expect_field index Cache-Control no-store
  expect_field index X-Content-Type-Options nosniff
  grep -q 'id="root"' "$work/index.body" || fail "the entry document has no root element"
  local script size
  script=$(grep -o '/assets/[^"]*\.js' "$work/index.body" | head -n 1)
  [ -n "$script" ] || fail "the entry document names no script"
  fetch script "$address${script#/}"
  expect_status script 200
  expect_field script Content-Type "text/javascript; charset=utf-8"
  expect_field script X-Content-Type-Options nosniff
  size=$(stat -c %s "$work/script.body")
  expect_field script Content-Length "$size"
  say "$script: $size bytes"
  page_digest /
  [ "$DIGEST" = "$(sha256sum <"$work/index.body" | cut -d ' ' -f 1)" ] ||
    fail "the entry document differs from the window's"
  page_digest "$script"
  [ "$DIGEST" = "$(sha256sum <"$work/script.body" | cut -d ' ' -f 1)" ] ||
    fail "$script differs from the window's"

  # HEAD: the fields of GET, no body.
  raw_request "$port" "HEAD $script HTTP/1.1\r\nHost: 127.0.0.1:$port\r\n\r\n"
  cp "$work/raw.answer" "$work/head.headers"
  expect_status head 200
  expect_field head Content-Length "$size"
  expect_field head Content-Type "text/javascript; charset=utf-8"
  [ "$(tail -c 4 "$work/raw.answer" | od -An -c | tr -d ' ')" = '\r\n\r\n' ] ||
    fail "HEAD sent a body"

  # GET and HEAD only, even with a body to ignore.
  local method
  for method in POST PUT DELETE OPTIONS; do
    fetch "$method" -X "$method" --data-binary @"$work/script.body" "$address"
    expect_status "$method" 405
    expect_field "$method" Allow "GET, HEAD"
  done

  # Only the interface files: escapes resolve inside the table, to the entry document.
  local path
  for path in ../../../../etc/passwd %2e%2e/%2e%2e/%2e%2e/etc/passwd \
    assets/..%2f..%2f..%2fetc%2fpasswd "%2Fetc%2Fpasswd" admin/log/1/si/x/u/1/; do
    fetch escape --path-as-is "$address$path"
    expect_status escape 200
    cmp -s "$work/escape.body" "$work/index.body" || fail "$path: not the entry document"
  done

  # Refusals.
  fetch large -H "X-Padding: $(printf '%09000d' 0)" "$address"
  expect_status large 431
  raw_request "$port" 'HOLA\r\n\r\n'
  [ "$RAW" = "HTTP/1.1 400 Bad Request" ] || fail "malformed request: \"$RAW\""
  raw_request "$port" 'GET / HTTP/1.1\r\nHost: tizavel.example\r\n\r\n'
  [ "$RAW" = "HTTP/1.1 421 Misdirected Request" ] || fail "foreign host: \"$RAW\""

  timeout 20 cat <&"$stuck" >/dev/null || true
  took=$(elapsed "$opened" "$(now)")
  exec {stuck}<&-
  say "a client that never ended its request was let go after $took s"
  between "$took" 3 12 || fail "a stuck client held its connection $took s"

  # A browser shows the interface from there.
  timeout 90 chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/chromium" \
    --virtual-time-budget=10000 --dump-dom "$address#/login" >"$work/chromium-dom.html" \
    2>"$work/chromium.log" || true
  grep -q 'id="username"' "$work/chromium-dom.html" ||
    fail "chromium did not show the sign-in form from $address"
  say "chromium shows the sign-in form from $address"

  expect_page 'return location.href' '"tizavel://app/"'
  focus_window
  timeout 5 xdotool key ctrl+q
  wait_exit 10
  [ "$STATUS" -eq 0 ] || fail "exit status $STATUS"

  # The released shell on its own print address. While one serves it, a
  # second one (or while any other program holds the port, the first) starts
  # without the print view and says so in one line on stderr.
  [[ $print_address =~ ^http://[^/]+:([0-9]+) ]] || fail "print address \"$print_address\""
  local release_port=${BASH_REMATCH[1]} first_window=""
  if listening_on "$release_port"; then
    say "port $release_port is taken by another program"
  else
    start_shell "$release_exe"
    wait_window
    first_window=$WINDOW holder_pid=$shell_pid
    wait_for 10 curl -fsS -m 2 -o /dev/null "$print_address" || fail "nothing answers at $print_address"
    fetch release "$print_address"
    expect_status release 200
    expect_field release Cache-Control no-store
    cmp -s "$work/release.body" "$work/index.body" || fail "the released shell serves another entry document"
    say "the released shell serves $print_address"
  fi
  local before said
  before=$(wc -l <"$work/shell-stderr.log")
  start_shell "$release_exe"
  wait_for 20 bash -c "timeout 5 wmctrl -l | awk 'NF == 4 && \$4 == \"Tizavel\" && \$1 != \"$first_window\"' | grep -q ." ||
    fail "the shell without the print view shows no window"
  WINDOW=$(window_id | grep -v -x "$first_window" | head -n 1)
  sleep 1
  said=$(tail -n +"$((before + 1))" "$work/shell-stderr.log" | grep 'print view' || true)
  say "stderr: $said"
  if [ -z "$said" ] && [ -z "$first_window" ] &&
    [[ $(ss -Htlnp "sport = :$release_port") == *"pid=$shell_pid,"* ]]; then
    # The other program let the port go in the meantime: nothing to say.
    say "the other program left port $release_port before the shell started"
  else
    [ "$(grep -c . <<<"$said")" -eq 1 ] || fail "expected one line about the print view"
    [[ $said == "Tizavel: the print view is not available: "*"127.0.0.1:$release_port"* ]] ||
      fail "the line does not say what happened: $said"
  fi
  kill -0 "$shell_pid" 2>/dev/null || fail "the shell ended"
  screenshot without-print-view
  timeout 5 wmctrl -i -c "$WINDOW"
  wait_exit 10
  [ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
  if [ -n "$first_window" ]; then
    timeout 5 wmctrl -i -c "$first_window"
    local deadline=$((SECONDS + 10))
    while kill -0 "$holder_pid" 2>/dev/null; do
      ((SECONDS < deadline)) || fail "the first released shell still runs"
      sleep 0.1
    done
    STATUS=0
    wait "$holder_pid" || STATUS=$?
    holder_pid=""
    [ "$STATUS" -eq 0 ] || fail "the first released shell ended with status $STATUS"
  fi
}

# sign_in <user> <password>: through the sign-in form, typed.
sign_in() {
  page 'location.hash = "#/login"; return "ok"'
  poll_page 'return !!document.getElementById("username")' true 10
  focus_window
  local field value
  for field in username password; do
    [ "$field" = username ] && value=$1 || value=$2
    poll_page "document.getElementById('$field').focus(); return document.activeElement.id" \
      "\"$field\""
    timeout 10 xdotool type --delay 40 "$value"
    poll_page "return document.getElementById('$field').value" "\"$value\""
  done
  timeout 5 xdotool key Return
  poll_page 'return location.hash' '"#/home"' 20
}

# The home screen of a signed-in student, greeted by name.
wait_home() {  # wait_home <user>
  poll_page "return [location.hash, document.body.innerText.includes('Hola, $1.')]" \
    '["#/home",true]' 20
}

stored_session() {
  page 'return JSON.parse(localStorage.getItem("auth") || "{}").state?.isAuth ?? null'
  SESSION=$RESULT
}

# What Origin the page's requests carry, read by a one-request listener.
origin_sent() {
  command -v python3 >/dev/null || { ORIGIN="(not read: no python3)"; return; }
  python3 - "$work/origin.txt" >"$work/origin-port.txt" <<'PY' &
import http.server, sys
class Once(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[1], "w") as out:
            out.write(str(self.headers.get("Origin")))
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"ok")
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Once)
print(server.server_port, flush=True)
server.handle_request()
PY
  local listener=$!
  wait_for 10 test -s "$work/origin-port.txt" || fail "the origin listener did not start"
  expect_page "return await (await fetch('http://127.0.0.1:$(cat "$work/origin-port.txt")/')).text()" '"ok"'
  wait "$listener" || true
  ORIGIN=$(cat "$work/origin.txt")
}

# The platform server with the demo data (accounts with the password
# $PASSWORD) where the shell's interface looks for it: on the port of its API
# origin. Skips the scenario while another program holds that port.
serve_api() {
  [[ $api_origin =~ ^http://127\.0\.0\.1:([0-9]+)$ ]] ||
    skip "the shell's API origin \"$api_origin\" is not a port of 127.0.0.1"
  local api_port=${BASH_REMATCH[1]} sockets
  PASSWORD=clave-$RANDOM$RANDOM
  listening_on "$api_port" && skip "port $api_port of the shell's API origin $api_origin is" \
    "taken by another program: the shell cannot be pointed at a server of this test"
  start_server "$api_port" "$work/server-data" --seed demo --demo-password "$PASSWORD" \
    --password-hash-cost min --ffmpeg "$work/no-ffmpeg" --media-cache "$work/media-cache" ||
    fail "the platform server did not start"
  sockets=$(ss -Htlnp "sport = :$api_port")
  [ "$(wc -l <<<"$sockets")" -eq 1 ] && [[ $sockets == *"pid=$server_pid,"* ]] ||
    skip "port $api_port was taken as the test's server started: $sockets"
  say "platform server at $api_origin"
}

# api_token <user>: an access token of the demo account, signed in with curl.
api_token() {
  TOKEN=$(curl -sS -m 10 -H 'Content-Type: application/json' \
    -d "{\"username\":\"$1\",\"password\":\"$PASSWORD\"}" "$api_origin/users/login/" |
    grep -o '"access":"[^"]*"' | cut -d '"' -f 4)
  [ -n "$TOKEN" ] || fail "$1 could not sign in"
}

scenario_logout() {
  serve_api
  local password=$PASSWORD

  # The server answers the shell's origin only: a page of origin "null" would
  # get no grant and could not read a single answer.
  curl -sS -m 10 -D "$work/cors-null.headers" -o /dev/null -H 'Origin: null' \
    "$api_origin/users/get/update/1/"
  ! grep -qi '^access-control-allow-origin' "$work/cors-null.headers" ||
    fail "the server grants Origin: null"

  start_interface
  sign_in estudiante "$password"
  grep -q ' POST /users/login/ 200$' "$work/server-stderr.log" || fail "no sign-in in the server's log"
  stored_session
  [ "$SESSION" = true ] || fail "after signing in, the stored session says isAuth $SESSION"
  page 'const access = JSON.parse(localStorage.getItem("auth")).state.access;
    return JSON.parse(atob(access.split(".")[1].replace(/-/g, "+").replace(/_/g, "/"))).user_id'
  local user_id=$RESULT
  origin_sent
  say "signed in as estudiante (id $user_id); the page's requests carry Origin: $ORIGIN"
  [[ $ORIGIN == "tizavel://app" || $ORIGIN == "(not read"* ]] || fail "the page sends Origin: $ORIGIN"
  ! grep -q 'PUT /users/logout/' "$work/server-stderr.log" || fail "logged out before any close"
  wait_home estudiante
  sleep 1  # painted a moment after the page has it
  screenshot signed-in

  close_by window-manager
  wait_for 5 grep -q ' PUT /users/logout/ 200$' "$work/server-stderr.log" ||
    fail "the server got no logout"
  say "server: $(grep ' PUT /users/logout/' "$work/server-stderr.log")"
  local entry
  api_token admin
  curl -sS -m 10 -H "Authorization: Bearer $TOKEN" "$api_origin/users/log/$user_id/" >"$work/log.json"
  entry=$(grep -o '"data":"[^"]*"' "$work/log.json" | head -n 1)
  say "newest entry of the activity log: $entry"
  [ "$entry" = '"data":"El usuario cerro sesión"' ] || fail "activity log: $(cat "$work/log.json")"

  # The next start finds the session kept.
  start_interface
  stored_session
  [ "$SESSION" = true ] || fail "after the restart, the stored session says isAuth $SESSION"
  # The entry document opens at the first screen; the student's home is
  # there, not the sign-in form it would send a stranger to.
  page 'return location.href'
  say "restarted at $RESULT"
  page 'location.hash = "#/home"; return "ok"'
  wait_home estudiante
  sleep 1
  expect_page 'return [location.hash, !!document.getElementById("username")]' '["#/home",false]'
  screenshot home-after-restart
  focus_window
  timeout 5 xdotool key ctrl+q
  wait_exit 10
  [ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
  stop_server
}

# The print button of the activity log, all the way: the administrator's
# shell hands the print address to the system's browser (the test's opener
# records it), the released shell serves the interface there, and a browser
# shows the print view with the log it fetched from the server.
scenario_printlog() {
  serve_api
  [[ $print_address =~ ^http://[^/]+:([0-9]+) ]] || fail "print address \"$print_address\""
  local print_port=${BASH_REMATCH[1]}
  listening_on "$print_port" && skip "port $print_port of the print address is taken by another program"

  api_token estudiante  # an entry for the log
  local user_id
  user_id=$(cut -d . -f 2 <<<"$TOKEN" | tr '_-' '/+' | base64 -d 2>/dev/null | grep -o '"user_id":[0-9]*' | cut -d : -f 2) || true
  [ -n "$user_id" ] || fail "no user id in the token"

  start_interface
  sign_in admin "$PASSWORD"
  page "location.hash = '#/admin/log/$user_id/no/token/estudiante/0'; return 'ok'"
  local button='[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Solititar información en PDF"))'
  poll_page "return !!$button && document.body.innerText.includes('El usuario inicio sesión en la PC')" true 15

  # Its own data folder: the administrator's stored session is not its own.
  mkdir -p "$work/released/data" "$work/released/cache"
  XDG_DATA_HOME="$work/released/data" XDG_CACHE_HOME="$work/released/cache" \
    "$release_exe" </dev/null >/dev/null 2>>"$work/release-stderr.log" &
  holder_pid=$!
  wait_for 20 curl -fsS -m 2 -o /dev/null "$print_address" || fail "the released shell does not serve $print_address"

  expect_page "$button.click(); return 'clicked'" '"clicked"'
  wait_for 10 grep -q "^${print_address}#/admin/log/$user_id/si/" "$work/opened.txt" ||
    fail "the print address was not opened: $(cat "$work/opened.txt" 2>/dev/null)"
  local url
  url=$(grep "^${print_address}#/admin/log/" "$work/opened.txt" | tail -n 1)
  say "opened in the browser: ${url%%/si/*}/si/<token>/${url#*/si/*/}"

  timeout 90 chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/chromium" \
    --virtual-time-budget=15000 --dump-dom "$url" >"$work/print-dom.html" 2>"$work/chromium.log" || true
  grep -q 'data-print-layout' "$work/print-dom.html" || fail "the browser shows no print layout"
  grep -q 'Actividad de usuario' "$work/print-dom.html" || fail "the print view has no activity table"
  grep -q 'El usuario inicio sesión en la PC' "$work/print-dom.html" ||
    fail "the print view shows none of the log's entries"
  say "the browser shows the print view of estudiante's log"

  local holder_window
  holder_window=$(timeout 5 wmctrl -lp | awk -v pid="$holder_pid" '$3 == pid { print $1 }' | head -n 1)
  [ -n "$holder_window" ] && timeout 5 wmctrl -i -c "$holder_window"
  local deadline=$((SECONDS + 10))
  while kill -0 "$holder_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the released shell still runs"
    sleep 0.1
  done
  wait "$holder_pid" || fail "the released shell ended with status $?"
  holder_pid=""
  focus_window
  timeout 5 xdotool key ctrl+q
  wait_exit 10
  stop_server
}

case $scenario in
  fatal) scenario_fatal ;;
  start | storage | close | quit | links | edit | release | print | logout | printlog)
    isolate_user
    start_display
    "scenario_$scenario"
    ;;
  *) fail "unknown scenario" ;;
esac
say "passed"
