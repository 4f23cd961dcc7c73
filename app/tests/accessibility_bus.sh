# Sourced by the tests that read the program through AT-SPI: a session bus
# and an accessibility bus of their own, so that no desktop's screen reader
# sees the test's windows and the test sees no other program.
# Needs $work and a fail function; sets DBUS_SESSION_BUS_ADDRESS.
start_accessibility_bus() {
  # Its socket in the work folder, removed with it whatever becomes of the bus.
  dbus-daemon --session --address="unix:dir=$work" --nofork --nopidfile --print-address=3 3>"$work/session-bus" >"$work/dbus.log" 2>&1 &
  session_bus_pid=$!
  for _ in $(seq 100); do [ -s "$work/session-bus" ] && break; sleep 0.05; done
  [ -s "$work/session-bus" ] || fail "no session bus: $(cat "$work/dbus.log")"
  export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/session-bus")
  # The launcher owns the accessibility bus and its registry; both end with it.
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
  atspi_launcher_pid=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.05
  done
  # Qt exposes its windows only while a screen reader is said to run.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
}

# Part of an EXIT trap under set -e: nothing here may fail, or the rest of
# the trap (the display stopped, the work folder removed) would not run.
stop_accessibility_bus() {
  local pid
  for pid in ${atspi_launcher_pid:-} ${session_bus_pid:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
