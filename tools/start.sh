#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tidybook and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup-debian.sh"
bash "$root/tools/build.sh"
if [ -x "$root/build/app/tidybook" ]; then
  exec "$root/build/app/tidybook"
fi
exec "$root/build/cli/tidybook-batch" --help
