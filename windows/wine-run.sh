#!/bin/sh
# Runs a Windows program under wine64: wine-run.sh [--prefix=DIR] PROGRAM ARGS...
# The prefix is --prefix or else WINEPREFIX; with neither it refuses, so that
# Wine never creates one in the home folder. The CMake toolchain passes the
# prefix inside the build folder.
case "${1:-}" in
    --prefix=*) WINEPREFIX=${1#--prefix=}; shift ;;
esac
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: no Wine prefix (WINEPREFIX or --prefix=DIR)" >&2
    exit 2
fi
# Wine keeps its server's socket in a folder of TMPDIR that the prefix names,
# and leaves that folder behind: beside the prefix rather than in /tmp. Every
# program of one prefix needs the same TMPDIR to find its server.
TMPDIR=$WINEPREFIX.tmp
mkdir -p -m 700 "$TMPDIR"
export TMPDIR
# Debian's wine64 package keeps the loader outside PATH.
WINEDIR=${TIDYBOOK_WINEDIR:-$(dirname "$(dpkg -L wine64 | grep -E '/lib/wine/wine64$' | head -n 1)")}
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY
exec "$WINEDIR/wine64" "$@"
