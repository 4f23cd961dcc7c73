#!/usr/bin/env bash
# The Windows program under Wine on a 1366 x 768 screen with larger text, as
# it is seen by whoever has to: at 150 % scaling (LogPixels 144) and with a
# system font 150 % of the design's (the message font at 18 pixels). In each,
# the main window lies inside the screen with its close button, the help
# window's close button is on the screen, and screenshots (the focus shown
# after Tab, the help window) go to OUT_DIR to be looked at.
#
# Usage: scaled_screens.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(realpath "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(realpath "$(mktemp -d)")
xvfb_pid=""
. "$here/wine_display.sh"

finish() {
  set +e
  running && kill "$program_pid" 2>/dev/null
  stop_wine
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL (${case:-setup}): $*" >&2
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
  display_report
  exit 1
}
wine() { "$WINEDIR/wine64" "$@" </dev/null >>"$work/wine.log" 2>&1; }

# A display of the laptop's size, started as the other display tests' are.
start_display 1366x768
wine_environment
cmake --install "$build" --prefix "$work/program" >/dev/null
mkdir -p "$out" "$work/books"

# The message font as Windows keeps it: a LOGFONTW of Tahoma, 18 pixels high.
logfont=$("$python" -c 'import struct; print(struct.pack("<5l8B64s", -18, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0,
          "Tahoma".encode("utf-16-le")).hex())')

for case in dpi144 font; do
  # A prefix of its own for each, kept in the build folder as the window test's is.
  start_wine_prefix "$build/wineprefix-scaled-$case"
  if [ "$case" = dpi144 ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f
  else
    for metric in MessageFont MenuFont StatusFont; do
      wine reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v $metric /t REG_BINARY /d "$logfont" /f
    done
  fi
  # Read again by a fresh Wine server.
  "$WINEDIR/wineserver" -k >/dev/null 2>&1 || true
  "$WINEDIR/wineserver" -p </dev/null >>"$work/wineserver.log" 2>&1

  (cd "$work/books" && start_windows_program "$work/app.log" "$work/program/tidybook.exe")
  main=$(timeout 120 xdotool search --sync --onlyvisible --name '^tidybook' | head -1) || fail "no main window"
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main")"
  echo "$case: main window ${WIDTH}x${HEIGHT} at $X,$Y"
  [ "$WIDTH" -gt 774 ] || fail "the window did not grow (${WIDTH}x${HEIGHT})"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 769 ] ||
    fail "the main window passes the screen's edge"
  focus "$main" || fail "the main window does not take the focus"
  xdotool key Tab Tab
  sleep 0.5
  import -window root "$out/$case-main.png"
  xdotool key alt+h
  sleep 0.5
  xdotool key h
  help=""
  for _ in $(seq 50); do
    help=$(xdotool search --onlyvisible --name '^tidybook' | grep -vx "$main" | head -1 || true)
    [ -n "$help" ] && break
    sleep 0.1
  done
  [ -n "$help" ] || fail "no help window"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$help")"
  echo "$case: help window ${WIDTH}x${HEIGHT} at $X,$Y"
  # At 150 % a logical edge rounds to the next physical pixel: one more is allowed.
  [ $((Y + HEIGHT)) -le 769 ] || fail "the help window's close button is off the screen"
  import -window root "$out/$case-help.png"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  stop_wine
done
echo "screenshots in $out"
