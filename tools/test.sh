#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup-debian.sh"
bash "$root/tools/build.sh"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900

# The Windows side: cross-built with mingw-w64, its tests run under Wine
# (installs what it needs itself).
bash "$root/windows/test.sh" "$root/build-windows"

# The core and the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer.
bash "$root/tools/sanitize.sh" "$root/build-sanitize"
