#!/usr/bin/env bash
# The windowed program cannot be built here for Windows (Debian ships no Qt for
# mingw-w64). This compiles its sources with the Windows cross-compiler for
# syntax and types only, against Debian's Qt headers, so that code under
# _WIN32 in app/ and about/ is at least compiled.
# Usage: check-window-sources.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=$1/window-sources
mkdir -p "$out"
for form in "$root"/app/*.ui "$root"/about/*.ui; do
  /usr/lib/qt6/libexec/uic "$form" -o "$out/ui_$(basename "${form%.ui}").h"
done
qt=$(dirname "$(dirname "$(find /usr/include -path '*qt6/QtWidgets/QWidget' -print -quit)")")
status=0
for source in "$root"/app/*.cpp "$root"/about/*.cpp; do
  x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra \
    -DTIDYBOOK_HAVE_ABOUT=1 \
    -I"$root" -I"$out" -isystem "$qt" -isystem "$qt/QtWidgets" -isystem "$qt/QtGui" -isystem "$qt/QtCore" "$source" || status=1
done
[ $status -eq 0 ] && echo "window sources compile for Windows"
exit $status
