#!/usr/bin/env bash
# The Debian package from end to end: CPack builds it; lintian finds no
# errors; the desktop entry and the AppStream metadata validate; it installs
# with dpkg -i (and is removed again whatever happens); the installed
# tidybook-batch tidies a folder (checked with openpyxl); the installed
# program starts in an X display as an ordinary user, closes, keeps its
# settings in that user's configuration folder, and finds them again at the
# next start; started on a folder as file managers start it (GLib's launcher
# on the desktop entry, the Dolphin service menu's action), it shows that
# folder as its target and saves nothing. Installing leaves the default
# folder opener as it was. Installing needs root or sudo; without either the
# test is skipped (exit 77).
#
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
app_tests="$root/app/tests"
python=/usr/bin/python3

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then sudo="sudo -n"; else
    echo "skipped: installing a package needs root or sudo without a password"
    exit 77
  fi
fi

work=$(mktemp -d)
work=$(realpath "$work")
installed=""
xvfb_pid=""
app_pid=""
launcher_pid=""
log=/dev/null
# dpkg, retried while another program holds its lock (an apt run elsewhere).
dpkg_run() {
  local out=$work/dpkg.log
  for _ in $(seq 60); do
    $sudo dpkg "$@" >"$out" 2>&1 && return 0
    grep -q 'dpkg frontend lock\|locked by another process' "$out" || { cat "$out" >&2; return 1; }
    sleep 2
  done
  cat "$out" >&2
  return 1
}
finish() {
  set +e
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null; fi
  if [ -n "$launcher_pid" ]; then kill "$launcher_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; fi
  wait 2>/dev/null
  if [ -n "$installed" ]; then dpkg_run --purge tidybook || echo "could not remove the package tidybook" >&2; fi
  rm -rf "$work"
}
trap finish EXIT
. "$app_tests/x_display.sh"
fail() {
  echo "FAIL: $*" >&2
  [ -s "$log" ] && sed 's/^/  program: /' "$log" >&2
  display_report
  exit 1
}

# Another test run on this machine installs the same package: one at a time,
# through a lock on the package database's folder (there on every Debian
# machine, and no file left behind).
exec {machine_lock}</var/lib/dpkg
flock -w 500 "$machine_lock" || fail "another run's package test still holds its lock on /var/lib/dpkg"

# A tidybook installed by someone else is not ours to replace or remove.
if dpkg-query -W -f='${Status}' tidybook 2>/dev/null | grep -q 'installed'; then
  fail "a package tidybook is already installed on this machine; remove it first"
fi

# 1. The package builds.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/package" -maxdepth 1 -name 'tidybook_*.deb' | head -1)
[ -n "$deb" ] || fail "cpack made no tidybook_*.deb"
echo "built $(basename "$deb")"

# Dependencies computed from the linked libraries, not written by hand.
depends=$(dpkg-deb -f "$deb" Depends)
tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' >"$work/depends"
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  grep -qFx "$lib" "$work/depends" || fail "Depends lacks $lib: $depends"
done
echo "Depends: $depends"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/tidybook /usr/bin/tidybook-batch \
         /usr/share/applications/org.tidybook.Tidybook.desktop \
         /usr/share/kio/servicemenus/org.tidybook.Tidybook.desktop \
         /usr/share/metainfo/org.tidybook.Tidybook.metainfo.xml \
         /usr/share/man/man1/tidybook-batch.1.gz /usr/share/man/ja/man1/tidybook-batch.1.gz \
         /usr/share/man/man1/tidybook.1.gz /usr/share/man/ja/man1/tidybook.1.gz \
         /usr/share/doc/tidybook/copyright /usr/share/doc/tidybook/changelog.Debian.gz; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
# KF5 runs a service menu's actions only from a file owned by root or
# executable; lintian wants no executable bit on a desktop file.
menu=$(dpkg-deb -c "$deb" | grep ' \./usr/share/kio/servicemenus/org\.tidybook\.Tidybook\.desktop$' || true)
[[ "$menu" == "-rw-r--r-- root/root "* ]] || fail "the service menu is not a root-owned, non-executable file: $menu"
icons=$(grep -c '^/usr/share/icons/hicolor/[0-9]*x[0-9]*/apps/tidybook.png$' "$work/contents" || true)
[ "$icons" -ge 4 ] || fail "the package holds $icons icon sizes"

# 2. lintian: no errors (warnings and notes are shown, not failed on).
# Its temporary files in the work folder: lintian does not always remove them.
mkdir "$work/lintian-tmp"
TMPDIR="$work/lintian-tmp" lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings"
sed 's/^/  /' "$work/lintian.log"

# 3. The desktop entry and the metadata as installed; each icon is the size its folder names.
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work/tree/usr/share/applications/org.tidybook.Tidybook.desktop" \
  || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/tree/usr/share/metainfo/org.tidybook.Tidybook.metainfo.xml" \
  || fail "appstreamcli validate"
"$python" - "$work/tree/usr/share/icons/hicolor" <<'PY' || fail "an icon does not match its folder"
import glob, os, struct, sys
for path in glob.glob(os.path.join(sys.argv[1], "*", "apps", "tidybook.png")):
    with open(path, "rb") as f:
        head = f.read(24)
    w, h = struct.unpack(">II", head[16:24])
    if head[:8] != b"\x89PNG\r\n\x1a\n" or f"{w}x{h}" != path.split(os.sep)[-3]:
        sys.exit(f"{path}: {w}x{h}")
PY

# The default folder opener, as a user without a mimeapps.list of his own and
# outside a desktop session sees it: xdg-mime in its generic mode, and GLib
# (gio open, GTK programs) through gio mime; both fall back to the first
# handler in mimeinfo.cache when no mimeapps.list names one. Two machines:
# with no folder handler but what is installed in /usr/share (none on a
# fresh build machine), and with a file manager's entry in a data folder
# searched after /usr/share, so that any folder handler the package put into
# /usr/share would come first and take its place, whatever its name.
mkdir -p "$work/mime-home" "$work/file-manager/applications"
cat >"$work/file-manager/applications/file-manager.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=File manager
Exec=true %U
MimeType=inode/directory;
ENTRY
update-desktop-database "$work/file-manager/applications"
folder_openers() {
  local dirs
  for dirs in /usr/local/share:/usr/share "/usr/local/share:/usr/share:$work/file-manager"; do
    local run=(env -i PATH=/usr/bin:/bin HOME="$work/mime-home" XDG_DATA_DIRS="$dirs" LC_ALL=C.UTF-8)
    printf 'XDG_DATA_DIRS=%s: xdg-mime "%s"; gio "%s"\n' "$dirs" \
      "$("${run[@]}" xdg-mime query default inode/directory 2>&1)" \
      "$("${run[@]}" gio mime inode/directory 2>/dev/null | head -1)"
  done
}
folder_openers >"$work/openers.before"
sed 's/^/  before: /' "$work/openers.before"
grep -q 'xdg-mime "file-manager.desktop"' "$work/openers.before" \
  || echo "note: a folder handler in /usr/share already answers; only a change of its answer can show"

# 4. It installs, with both programs on the PATH and both manual pages found.
installed=yes
dpkg_run -i "$deb" || fail "dpkg -i"
# dpkg ran desktop-file-utils' trigger, so the answers below are the installed state's.
[ /usr/share/applications/mimeinfo.cache -nt "$work/openers.before" ] \
  || fail "dpkg -i did not rebuild /usr/share/applications/mimeinfo.cache"
folder_openers >"$work/openers.after"
diff -u "$work/openers.before" "$work/openers.after" >"$work/diff" \
  || fail "installing changed the default folder opener: $(cat "$work/diff")"
echo "the default folder opener is the same after dpkg -i"
[ "$(command -v tidybook-batch)" = /usr/bin/tidybook-batch ] || fail "tidybook-batch is not on the PATH"
[ "$(command -v tidybook)" = /usr/bin/tidybook ] || fail "tidybook is not on the PATH"
[ "$(man -w tidybook-batch)" = /usr/share/man/man1/tidybook-batch.1.gz ] || fail "man -w tidybook-batch"
[ "$(man -L ja -w tidybook-batch)" = /usr/share/man/ja/man1/tidybook-batch.1.gz ] || fail "man -L ja -w tidybook-batch"
# (Outputs are taken whole before grep: with pipefail, grep -q leaving early
# would end the writer with SIGPIPE and fail the pipeline at random.)
page=$(MANWIDTH=80 man -E UTF-8 -L ja tidybook-batch 2>/dev/null) || true
grep -q 'フォルダ' <<<"$page" || fail "the Japanese manual page does not read"
# The stripped program still carries its version information for the about box.
sections=$(readelf -S /usr/bin/tidybook)
grep -q '\.versioninfo' <<<"$sections" || fail "the installed tidybook lost its version section"

# 5. The installed tidybook-batch tidies a folder.
"$python" "$app_tests/make_workbooks.py" "$work/books" "$work/expected.json"
/usr/bin/tidybook-batch "$work/books" >"$work/batch.log" 2>&1 || { cat "$work/batch.log" >&2; fail "tidybook-batch"; }
"$python" "$app_tests/check_workbooks.py" "$work/books" "$work/expected.json" || fail "the workbooks are not tidy"
echo "the installed tidybook-batch tidied $(ls "$work/books" | wc -l) workbooks"

# 6. The installed program, as an ordinary user (root could write /usr/bin).
as_user=()
user_id=$(id -u)
if [ "$user_id" -eq 0 ]; then
  setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null \
    || fail "cannot run the program as an unprivileged user"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  user_id=65534
fi
start_display
chmod 755 "$work"
chown -R "$user_id" "$HOME" "$XDG_RUNTIME_DIR"
ini="$XDG_CONFIG_HOME/tidybook/tidybook.INI"
mkdir -p "$work/start" && chmod 755 "$work/start"
log="$work/app.log"
touch "$log" && chmod 666 "$log"

running() { kill -0 "$app_pid" 2>/dev/null; }
start_program() {
  (cd "$work/start" && exec "${as_user[@]}" /usr/bin/tidybook) >"$log" 2>&1 &
  app_pid=$!
  main=""
  for _ in $(seq 300); do
    main=$(xdotool search --onlyvisible --name '^tidybook$' 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    running || fail "the program ended at its start"
    sleep 0.1
  done
  [ -n "$main" ] || fail "no window of the installed program"
}
close_program() {  # 閉じる(&C), then the program must end with status 0
  focus "$main" || fail "the main window does not take the focus"
  xdotool key alt+c
  for _ in $(seq 200); do running || break; sleep 0.1; done
  running && fail "the program is still running after the close"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "the program exited with $status"
}

start_program
close_program
[ -f "$ini" ] || fail "no settings file in the user's configuration folder ($ini)"
[ ! -e /usr/bin/tidybook.INI ] || fail "settings were written beside the installed program"
[ "$(stat -c %u "$ini")" = "$user_id" ] || fail "the settings file does not belong to the user"
grep -qx "EditFileDir=$work/start" "$ini" || fail "the first close did not save the folder: $(cat "$ini")"
echo "first close: settings in $ini"

# Other values, as a later session would have saved them: the next start applies them
# and its close keeps them.
sed -i -e 's/^Top=.*/Top=40/' -e 's/^Left=.*/Left=50/' -e 's/^RadioButtonZoom1=.*/RadioButtonZoom1=0/' \
       -e 's/^RadioButtonZoom3=.*/RadioButtonZoom3=1/' -e 's/^EditZoom=.*/EditZoom=150/' "$ini"
cp "$ini" "$work/saved.INI"
start_program
position=$(xdotool getwindowgeometry --shell "$main" | grep -E '^[XY]=' | tr '\n' ' ')
[ "$position" = "X=50 Y=40 " ] || fail "after a restart the window stands at $position, not at the saved Left 50, Top 40"
close_program
diff -u "$work/saved.INI" "$ini" >"$work/diff" || fail "the settings did not survive a restart: $(cat "$work/diff")"
echo "restart: position, zoom choice and zoom text read from and saved to the user's file"

# 7. Opened on a folder as file managers open a program on it: GLib's launcher
# on the installed desktop entry (GNOME Files, Nemo, Caja and Thunar start an
# "Open With" choice so), and the installed service menu's action (Dolphin).
# The window comes up with that folder in the folder box, and nothing is saved.
opened="$work/開く ブック"
"$python" "$app_tests/make_workbooks.py" "$opened" "$work/opened.json"
chmod 755 "$opened"
snapshot() { find "$opened" -type f -exec stat -c '%n %s %.9Y' {} + | sort; find "$opened" -type f -exec sha256sum {} + | sort; }
snapshot >"$work/opened.before"
opened_with() {  # opened_with WHAT OPEN_WITH_ARGUMENTS...
  local what=$1 shown status=0
  shift
  # The last session's folder, so that only the folder given can fill the box.
  sed -i "s|^EditFileDir=.*|EditFileDir=$work/start|" "$ini"
  (cd "$work/start" && exec "${as_user[@]}" env DBUS_SESSION_BUS_ADDRESS=disabled: \
     "$python" "$here/open_with.py" "$@") >"$log" 2>&1 &
  launcher_pid=$!
  main=""
  for _ in $(seq 300); do
    main=$(xdotool search --onlyvisible --name '^tidybook$' 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    kill -0 "$launcher_pid" 2>/dev/null || fail "$what: the program ended at its start"
    sleep 0.1
  done
  [ -n "$main" ] || fail "$what: no window of the installed program"
  app_pid=$(xdotool getwindowpid "$main") || fail "$what: the window names no process"
  focus "$main" || fail "$what: the main window does not take the focus"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The folder box's text through the clipboard; synthetic keys can be lost
  # on a loaded machine, so a copy that brought nothing is tried again.
  for _ in 1 2 3; do
    xdotool mousemove --window "$main" 380 $((HEIGHT - 591 + 49)) click 1
    sleep 0.2
    xdotool key ctrl+a ctrl+c
    shown=$("$python" "$app_tests/read_clipboard.py" 2>/dev/null) && break
  done
  [ "$shown" = "$opened" ] || fail "$what: the folder box shows '$shown', not '$opened'"
  xdotool key alt+c
  for _ in $(seq 200); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$launcher_pid" 2>/dev/null && fail "$what: the program is still running after the close"
  wait "$launcher_pid" || status=$?
  launcher_pid="" app_pid=""
  [ "$status" = 0 ] || fail "$what: exited with $status"
  grep -qxF "EditFileDir=$opened" "$ini" || fail "$what: the close did not keep the folder: $(grep '^EditFileDir=' "$ini")"
  snapshot | diff -u "$work/opened.before" - >"$work/diff" || fail "$what: the workbooks changed: $(cat "$work/diff")"
  echo "$what: the window showed $opened as its folder; nothing was saved"
}
opened_with "gio launch on the desktop entry" launch /usr/share/applications/org.tidybook.Tidybook.desktop "$opened"
opened_with "the service menu's action" action /usr/share/kio/servicemenus/org.tidybook.Tidybook.desktop tidy "$opened"
