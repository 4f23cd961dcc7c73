#!/usr/bin/env bash
# Cross-builds Qt's Core, Gui, Widgets, the Windows platform plugin and the styles
# for mingw-w64 from Debian's own source package of the Qt the machine has (the host's
# moc, rcc and uic must be of the same version), into a cache outside the work tree,
# named by version and options: a second run, or CI on the same machine, reuses it.
# Usage: build-qt.sh   -- prints the installed prefix.
# Cache: $TIDYBOOK_CACHE, else $XDG_CACHE_HOME/tidybook, else ~/.cache/tidybook.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${TIDYBOOK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidybook}
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
mapfile -t options < <(grep -v '^\s*#' "$here/qt-options.txt" | sed '/^\s*$/d')
# The key covers what decides the result: version, options (with the recipe's revision) and toolchain.
key=$(cat "$here/qt-options.txt" "$here/toolchain-mingw-base.cmake" | sha256sum | cut -c1-12)
prefix=$cache/qt-windows-${version//[^A-Za-z0-9.]/_}-$key
work=$cache/qt-windows-work
# The licences the program's folder ships beside Qt's DLLs (a prefix built
# before they were kept gets them from the source still in the cache).
licences() {
  mkdir -p "$prefix/share/licenses"
  cp "$1/LICENSES/"*.txt "$prefix/share/licenses/"
  cp "$1/debian/copyright" "$prefix/share/licenses/debian-copyright.txt"
}
if [ -f "$prefix/.complete" ]; then
  old_src=$work/source/qt6-base-$version/src
  [ -d "$prefix/share/licenses" ] || [ ! -d "$old_src/LICENSES" ] || licences "$old_src"
  echo "$prefix"
  exit 0
fi

mkdir -p "$work"
src=$(bash "$here/fetch-source.sh" "$work/apt" "$work/source" qt6-base "$version")
# Qt 6.4 compiles its software-OpenGL check into the Windows plugin even with OpenGL off.
sed -i '/static inline bool isSoftwareGl/,/^}/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
rm -rf "$work/build" "$prefix"
# The base toolchain, without what the program's own build adds (static
# linking, the Wine emulator): Qt's DLLs link the compiler's run-time dynamically.
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/toolchain-mingw-base.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${options[@]}" \
  >"$work/configure.log" 2>&1 || { tail -30 "$work/configure.log" >&2; exit 1; }
ninja -C "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log" >&2; exit 1; }
ninja -C "$work/build" install >"$work/install.log" 2>&1 || { tail -30 "$work/install.log" >&2; exit 1; }
licences "$src"
rm -rf "$work/build"
touch "$prefix/.complete"
echo "$prefix"
