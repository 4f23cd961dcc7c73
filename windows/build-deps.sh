#!/usr/bin/env bash
# Cross-builds the libraries Debian ships no Windows build of into DIR/install:
# GoogleTest from Debian's own sources (package googletest) and expat from
# Debian's source package, fetched with apt-get's source lists kept in DIR.
# Usage: build-deps.sh DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
install=$dir/install
toolchain=$here/toolchain-mingw.cmake
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$install")

if [ ! -f "$install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  # The top folder (it builds gtest and writes its package files).
  gtest_src=$(dirname "$(dpkg -L googletest | grep -E '/src/googletest/CMakeLists.txt$' | sort | head -n 1)")
  cmake -S "$gtest_src" -B "$dir/googletest-build" "${common[@]}" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON >/dev/null
  cmake --build "$dir/googletest-build" --target install >/dev/null
fi

if ! ls "$install"/lib/cmake/expat-*/expat-config.cmake >/dev/null 2>&1; then
  apt_dir=$dir/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/expat-source"
  cat >"$apt_dir/sources.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.sources" -o Dir::Etc::SourceParts=/nonexistent
            -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" -qq update
  (cd "$dir/expat-source" && apt-get "${apt_opts[@]}" -qq source expat >/dev/null)
  expat_src=$(ls -d "$dir"/expat-source/expat-*/expat | head -n 1)
  cmake -S "$expat_src" -B "$dir/expat-build" "${common[@]}" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
  # Debian's security patches test "XML_DTD == 1", which the configure script
  # defines and expat's CMake build leaves empty.
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$dir/expat-build/expat_config.h"
  cmake --build "$dir/expat-build" --target install >/dev/null
fi
