#!/usr/bin/env bash
# Fetches and unpacks a Debian source package through this machine's own package
# entries, turned into source entries in a private apt state, so that no package
# host is written anywhere and the machine's apt state is untouched.
# Usage: fetch-source.sh STATE_DIR DEST_DIR PACKAGE [VERSION]
# Without VERSION: the newest version whose files can be fetched (a suite may list a
# version before every mirror serves it). Prints the unpacked folder.
set -euo pipefail
state=$(mkdir -p "$1" && cd "$1" && pwd)
dest=$(mkdir -p "$2" && cd "$2" && pwd)
package=$3
want=${4:-}
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/parts"

# deb822 files: every "Types:" line gets deb-src; one-line files: each "deb " line its "deb-src " twin.
rm -f "$state/parts"/*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -E 's/^Types:.*$/Types: deb-src/' "$f" >"$state/parts/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$state/parts/$(basename "$f").list"
done
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/parts"
          -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache")
[ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" -qq update >&2

if [ -n "$want" ]; then
  versions=("$want")
else
  mapfile -t versions < <(apt-cache "${apt_opts[@]}" showsrc "$package" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -u | sort -r -V)
fi
for v in "${versions[@]}"; do
  dir="$dest/$package-$v"
  if [ -f "$dir/.unpacked" ]; then echo "$dir/src"; exit 0; fi
  rm -rf "$dir"; mkdir -p "$dir"
  if (cd "$dir" && apt-get "${apt_opts[@]}" -qq source --download-only "$package=$v" >&2); then
    (cd "$dir" && dpkg-source -x ./*.dsc src >/dev/null)
    touch "$dir/.unpacked"
    echo "$dir/src"
    exit 0
  fi
  echo "fetch-source: $package $v cannot be fetched; trying an older version" >&2
done
echo "fetch-source: no version of $package could be fetched" >&2
exit 1
