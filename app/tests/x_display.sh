# Sourced by the end-to-end tests: an X display of their own (Xvfb picks a
# free number and reports it), a private home for the program, keyboard
# focus given to a window, the program's windows, and a test's usual clean-up
# and failure report.
# Needs $work and a fail function; sets xvfb_pid and DISPLAY.

# A test stopped by a signal (a timeout, Ctrl+C) still runs its EXIT trap,
# which stops the display and removes the work folder: killed by an untrapped
# signal while it waits for a command substitution, bash ends without it.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
start_display() {  # [WIDTHxHEIGHT], 1280x1024 unless given
  # The number comes through a pipe: the read returns once Xvfb has written it,
  # which it does when it accepts connections, or at once when Xvfb ends.
  # -noreset: by default the server starts afresh whenever its last client
  # leaves, and drops every connection still being set up at that moment; a
  # program starting while an xdotool call ends then dies with "could not
  # connect to display", and a keymap set with xmodmap is lost.
  mkfifo "$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number=""
  read -r -t 60 number <"$work/display" || true
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$number"
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb does not accept connections on $DISPLAY: $(cat "$work/xvfb.log")"
  unset QT_QPA_PLATFORM
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# For a failure's report: whether the display is still there, and what Xvfb said.
display_report() {
  [ -n "${xvfb_pid:-}" ] || return 0
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    xdotool getdisplaygeometry >/dev/null 2>&1 || echo "  display: Xvfb runs but ${DISPLAY:-its display} does not accept connections" >&2
  else
    echo "  display: Xvfb has ended" >&2
  fi
  [ -s "$work/xvfb.log" ] && sed 's/^/  xvfb: /' "$work/xvfb.log" >&2
  return 0
}

# The program's visible windows (their title is its name), one id a line.
visible_windows() { xdotool search --onlyvisible --name '^tidybook$' 2>/dev/null || true; }

# Keyboard focus to a window, and wait until it is there: without a window
# manager nothing else gives it, and keys sent too early are lost.
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  for _ in $(seq 100); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0; sleep 0.05; done
  return 1
}

# The main window once the program shows it, with the keyboard focus: sets
# main, its geometry (X, Y, WIDTH, HEIGHT) and menu, the height of the menu
# bar above the client area of 774 x 591.
main_window_focused() {
  main=$(timeout 20 xdotool search --sync --onlyvisible --name '^tidybook$' | head -1) || fail "no main window"
  focus "$main" || fail "the main window does not take the focus"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  menu=$((HEIGHT - 591))
}

# Waits for the program to end after it was closed; fails unless it ends
# with status 0. $1 tells the close, for the failure's text.
program_ended() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the program is still running after $1"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "the program exited with $status"
}

# The EXIT trap of a test in a display: the program and the display stopped,
# whatever state a failure left, and the work folder removed.
stop_display_test() {
  set +e
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

# A failure's report, then the exit: the reason, the program's output in
# $work/app.log, and what became of the display.
fail_display_test() {
  echo "FAIL: $*" >&2
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
  display_report
  exit 1
}
