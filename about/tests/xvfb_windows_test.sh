#!/usr/bin/env bash
# The about box and the help window on a real X display (Xvfb, no window
# manager), driven through a main window's menu with xdotool: placement,
# Escape and Enter, hiding and showing again.
# Usage: xvfb_windows_test.sh EXECUTABLE MAIN_WINDOW_TITLE [SCREENSHOT.png]
# EXECUTABLE is the stand-in main window (title "window_host") or the
# program itself, which is run from a copy in a fresh folder so that no
# settings file of an earlier run moves or stops it.
set -euo pipefail
work=$(mktemp -d)
mkdir "$work/bin"
cp "$1" "$work/bin/"
host="$work/bin/$(basename "$1")"
maintitle=$2
shot=${3:-}
xvfb_pid=""
pids=()
cleanup() {
  for p in "${pids[@]}" $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  # Wait until the display server is gone: one still ending removes the
  # socket of a test that has just been given the same display number.
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../../app/tests/x_display.sh"
fail() { echo "FAIL: $*" >&2; display_report; exit 1; }
start_display
export QT_QPA_PLATFORM=xcb

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
focus() {  # no window manager: give the focus and wait until it is there
  xdotool windowfocus --sync "$1"
  for _ in $(seq 40); do [ "$(xdotool getwindowfocus)" = "$1" ] && return 0; sleep 0.05; done
  return 1
}
# Visible windows of that title other than the main window (the help
# window and the main window may share the executable's name).
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -v -x "${main:-none}" || true; }
find_visible() { for _ in $(seq 50); do w=$(visible "$1" | head -1); [ -n "$w" ] && { echo "$w"; return; }; sleep 0.1; done; }
visible_count() { visible "$1" | wc -l; }
position() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1,\2/p'; }
menu() { focus "$main"; xdotool key alt+h; sleep 0.3; xdotool key "$1"; sleep 0.5; }

"$host" >"$work/host.log" 2>&1 &
pids+=($!)
main=$(timeout 10 xdotool search --sync --onlyvisible --name "^$maintitle\$" | head -1)
xdotool windowmove --sync "$main" 300 150

# About: centred in the work area on its first showing.
menu a
box=$(find_visible 'バージョン情報')
check "about box shown" 1 "$(visible_count 'バージョン情報')"
check "about box centred" "$(( (1280 - 298) / 2 )),$(( (1024 - 213) / 2 ))" "$(position "$box")"
focus "$box"
xdotool key Escape; sleep 0.3
check "Escape leaves the about box open" 1 "$(visible_count 'バージョン情報')"
xdotool windowmove --sync "$box" 40 60; sleep 0.2
xdotool key Return; sleep 0.3
check "Enter hides the about box" 0 "$(visible_count 'バージョン情報')"
menu a
box=$(find_visible 'バージョン情報')
check "about box shown again where it was left" "40,60" "$(position "$box")"

# Help: centred across the display, top level with the main window's.
helptitle=$(basename "$host")
menu h
help=$(find_visible "$helptitle")
check "help window captioned with the executable's name" 1 "$(visible_count "$helptitle")"
check "help window placed" "$(( (1280 - 500) / 2 )),150" "$(position "$help")"
[ -n "$shot" ] && import -window root "$shot"
xdotool windowmove --sync "$help" 10 500; sleep 0.2
focus "$main"; sleep 0.2
focus "$help"; sleep 0.3
check "help window placed again on activation" "$(( (1280 - 500) / 2 )),150" "$(position "$help")"
# Leaving for another application and coming back is no activation of ours.
xdotool windowmove --sync "$help" 20 30; sleep 0.2
xdotool mousemove 1275 1015  # away from our windows, as over another application's
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -1)"; sleep 0.3
focus "$help"; sleep 0.3
check "back from another application: left where it was" "20,30" "$(position "$help")"
xdotool key Escape; sleep 0.3
check "Escape leaves the help window open" 1 "$(visible_count "$helptitle")"
xdotool key alt+c; sleep 0.3
check "its close button hides it" 0 "$(visible_count "$helptitle")"
xdotool windowmove --sync "$main" 300 250
menu h
help=$(find_visible "$helptitle")
check "shown again level with the main window's new top" "$(( (1280 - 500) / 2 )),250" "$(position "$help")"

if grep -v -E 'propagateSizeHints|XDG_RUNTIME_DIR' "$work/host.log" | grep -q .; then
  echo "host printed:"; cat "$work/host.log"
fi
echo "$((12 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
