#!/bin/sh
# tidybook-batch.exe under Wine, in the prefix of the build folder it lives in:
# lets the native end-to-end script drive the Windows program.
here=$(cd "$(dirname "$0")" && pwd)
build=${TIDYBOOK_WINDOWS_BUILD:?set to the Windows build folder}
exec "$here/wine-run.sh" --prefix="$build/wineprefix" "$build/cli/tidybook-batch.exe" "$@"
