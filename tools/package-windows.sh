#!/usr/bin/env bash
# Builds the Windows installer and the portable zip into build/package/:
#   tidybook-VERSION-windows-x64.msi and tidybook-VERSION-windows-x64.zip
# Installs what is missing, cross-builds what is out of date (windows/build.sh),
# installs the program folder into build/package/windows-stage and packs it.
# Usage: tools/package-windows.sh [--version X.Y.Z] [--build-dir DIR]
#   --version    the packages' version (default: the project's, from CMakeLists.txt);
#                changes only the packages, not the programs' own version information
#   --build-dir  the Windows build folder (default: build-windows in the tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=""
build=$root/build-windows
while [ $# -gt 0 ]; do
  case $1 in
    --version) version=${2:?--version needs X.Y.Z}; shift 2 ;;
    --version=*) version=${1#*=}; shift ;;
    --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
    --build-dir=*) build=${1#*=}; shift ;;
    *) echo "usage: $0 [--version X.Y.Z] [--build-dir DIR]" >&2; exit 2 ;;
  esac
done
if [ -z "$version" ]; then
  version=$(sed -nE 's/^project\(tidybook VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
  [ -n "$version" ] || { echo "package-windows.sh: no project version in CMakeLists.txt" >&2; exit 1; }
fi

# windows/build.sh installs what is missing (windows/debian-packages.txt, the packers' too).
bash "$root/windows/build.sh" "$build"

# A fresh folder each time: nothing of an earlier build may slip into the packages.
stage=$root/build/package/windows-stage
rm -rf "$stage"
# Stripped: the build keeps debugging information the packages need not carry.
cmake --install "$build" --prefix "$stage" --strip >/dev/null
bash "$root/windows/make-packages.sh" "$stage" "$version" "$root/build/package"
