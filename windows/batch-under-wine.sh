#!/bin/sh
# tidybook-batch.exe under Wine, in the prefix of the build folder it lives in:
# lets the native end-to-end script drive the Windows program.
#   batch-under-wine.sh ARGS...            runs tidybook-batch.exe ARGS...
#   batch-under-wine.sh --winepath PATH    prints PATH as the program sees it
#                                          (Wine's DOS spelling, e.g. Z:\tmp\x)
here=$(cd "$(dirname "$0")" && pwd)
build=${TIDYBOOK_WINDOWS_BUILD:?set to the Windows build folder}
if [ "${1:-}" = "--winepath" ]; then
    exec "$here/wine-run.sh" --prefix="$build/wineprefix" winepath -w "$2"
fi
exec "$here/wine-run.sh" --prefix="$build/wineprefix" "$build/cli/tidybook-batch.exe" "$@"
