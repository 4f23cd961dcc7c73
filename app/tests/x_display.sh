# Sourced by the end-to-end tests: an X display of their own (Xvfb picks a
# free number and reports it) and a private home for the program.
# Needs $work and a fail function; sets xvfb_pid and DISPLAY.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  unset QT_QPA_PLATFORM
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
}
