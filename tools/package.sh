#!/usr/bin/env bash
# Builds the Debian package into build/package/ (installs what is missing first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup-debian.sh"
bash "$root/tools/build.sh"
cpack --config "$root/build/CPackConfig.cmake" -B "$root/build/package"
ls "$root"/build/package/*.deb
