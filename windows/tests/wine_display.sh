# Sourced by the tests that drive a Windows program under Wine in an X display:
# Xvfb (no window manager), a Japanese Wine prefix of the build folder's own
# that knows the display, and helpers to start, find, type into and close the
# program's windows. Needs $work, $build and a fail function.
# Sets xvfb_pid, DISPLAY, WINEPREFIX, WINEDIR and program_pid.

app_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../app/tests" && pwd)
. "$app_tests/x_display.sh"
python=/usr/bin/python3
program_pid=""

# The display, then the prefix: a Japanese system as the program's users have
# (code page 932, Japanese system texts).
start_wine_display() {
  start_display
  # Wine writes its prefix and user folders under the home it is given.
  export HOME=$work/home
  wine_environment
  start_wine_prefix "$build/wineprefix-window"
}

# The locale (Japanese, built into the build folder once) and Wine's own
# settings; sets WINEDIR.
wine_environment() {
  if [ ! -f "$build/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$build/locale"
    localedef -i ja_JP -f UTF-8 "$build/locale/ja_JP.UTF-8" || [ -f "$build/locale/ja_JP.UTF-8/LC_CTYPE" ]
  fi
  export LOCPATH=$build/locale LANG=ja_JP.UTF-8
  unset LC_ALL
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  WINEDIR=$(dirname "$(dpkg -L wine64 | grep -E '/lib/wine/wine64$' | head -n 1)")
}

# The prefix $1, kept in the build folder between runs, made ready; its Wine
# server starts here, its output to files, since Wine's helper processes keep
# whatever streams they inherit open.
start_wine_prefix() {
  export WINEPREFIX=$1
  # The server's folder beside the prefix, as windows/wine-run.sh has it.
  export TMPDIR=$WINEPREFIX.tmp
  mkdir -p "$WINEPREFIX" && mkdir -p -m 700 "$TMPDIR"
  "$WINEDIR/wineserver" -p </dev/null >"$work/wineserver.log" 2>&1
  "$WINEDIR/wine64" wineboot -u </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -5 "$work/wineboot.log")"
  # A Japanese Windows has its UI font, which Qt falls back on for Japanese
  # text; Wine has none of its own. Without it Wine draws the Japanese glyphs
  # through a font whose height Qt does not know, and clips group box titles.
  "$WINEDIR/wine64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' \
    /d 'Noto Sans CJK JP' /f </dev/null >>"$work/wineboot.log" 2>&1 || fail "the Japanese UI font could not be set"
}

stop_wine() {
  [ -n "${WINEDIR:-}" ] && "$WINEDIR/wineserver" -k >/dev/null 2>&1
  return 0
}

# The Windows spelling of a path of this machine (Wine maps / to Z:).
winpath() { "$WINEDIR/wine64" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Starts a Windows program in the background (in its own session, every stream
# to a file, so that nothing waits for it); sets program_pid. Extra
# environment as NAME=VALUE before the program.
start_program() {  # log, [NAME=VALUE]..., program, args...
  local log=$1
  shift
  setsid env "$@" </dev/null >"$log" 2>&1 &
  program_pid=$!
}
start_windows_program() {  # log, program.exe, args...
  local log=$1
  shift
  start_program "$log" "$WINEDIR/wine64" "$@"
}
running() { [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; }
# What became of a program whose window did not come, for a failure's text:
# whether it still runs, and the titles of the windows shown.
program_state() {
  local titles
  titles=$(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd '|' || true)
  if running; then echo "the program runs; windows shown: ${titles:-none}"; else echo "the program has ended; windows shown: ${titles:-none}"; fi
}

# Waits for the program to end; sets exit_status. Fails if it does not end.
ended() {
  for _ in $(seq 300); do running || break; sleep 0.1; done
  running && return 1
  exit_status=0
  wait "$program_pid" || exit_status=$?
  program_pid=""
}

# The shown windows whose title is exactly $1.
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
# Waits up to $2 tenths of a second for a shown window titled $1 other than
# those listed in $3 (a space-separated list); prints its id.
wait_window() {
  local w
  for _ in $(seq "$2"); do
    w=$(titled "$1" | grep -vxF -f <(tr ' ' '\n' <<<"${3:-}" | sed '/^$/d'; echo none) | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {  # window: waits until it is no longer shown
  for _ in $(seq 100); do xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0; sleep 0.1; done
  return 1
}

# A click at a point of a window, given from its top left corner; the pointer
# stays there, and with no window manager X gives the keys to the window under it.
click_at() {  # window, x, y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}

# Closes a window as its close box does, and waits until it is no longer
# shown. Wine ignores the request while the window is disabled, as a main
# window still is for a moment after a message box over it was dismissed
# (its modal loop ending): so the request goes again while the window stays.
close_window() {
  local try
  for try in 1 2 3 4 5; do
    [ "$try" -gt 1 ] && echo "the window $1 was not closed; asking again" >&2
    send_close "$1" || true  # the window may have gone in the meantime
    gone "$1" && return 0
  done
  return 0  # the callers say what stayed
}

# WM_DELETE_WINDOW, as the window's close box sends it.
send_close() {
  "$python" - "$1" <<'EOF'
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p; x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong; x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class CM(ctypes.Structure): _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
    ("data", ctypes.c_long * 5)]
class EV(ctypes.Union): _fields_ = [("xclient", CM), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(EV)]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None); w = int(sys.argv[1], 0); e = EV()
e.xclient.type = 33; e.xclient.window = w; e.xclient.format = 32
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0); e.xclient.data[1] = 0
x.XSendEvent(d, w, 0, 0, ctypes.byref(e)); x.XFlush(d)
EOF
}

# The error report carries the red icon; a plain message has none.
red_pixels() {
  import -window "$1" "$work/red.png" 2>/dev/null || { echo 0; return; }
  convert "$work/red.png" -fx '(r>0.7 && g<0.35 && b<0.35) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}

# The text of a message box, through the clipboard (Ctrl+C in a message box
# copies its text; Wine hands it to the X clipboard). Any other window leaves
# the clipboard as it was set here: empty output.
message_text() { copied_text '(not a message box)' "$1" 3 3 0 ctrl+c; }

# The text of the text box at a point of a window, through the clipboard as
# above: all of it selected and copied. Empty output if nothing was copied.
field_text() {  # window, x, y
  local text=""
  # Synthetic keys can be lost on a loaded machine: a copy that brought
  # nothing is tried again.
  for _ in 1 2 3; do
    text=$(copied_text '(nothing copied)' "$1" "$2" "$3" 0.2 ctrl+a ctrl+c)
    [ -n "$text" ] && break
  done
  printf '%s' "$text"
}

# What a window puts on the clipboard when clicked at a point and sent keys:
# the clipboard first holds MARK, which reads as nothing copied (empty output).
copied_text() {  # mark, window, x, y, pause after the click, keys...
  local mark=$1 window=$2 x=$3 y=$4 pause=$5 text=""
  shift 5
  printf '%s' "$mark" | xclip -selection clipboard -loops 1 >/dev/null 2>&1 &
  sleep 0.2
  focus "$window" >/dev/null || true
  click_at "$window" "$x" "$y"
  sleep "$pause"
  xdotool key "$@"
  for _ in $(seq 10); do
    sleep 0.2
    text=$("$python" "$app_tests/read_clipboard.py" 2>/dev/null || true)
    [ "$text" = "$mark" ] && text=""
    [ -n "$text" ] && break
  done
  printf '%s' "$text"
}
