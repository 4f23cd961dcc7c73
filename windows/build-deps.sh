#!/usr/bin/env bash
# Cross-builds the libraries Debian ships no Windows build of into DIR/install:
# GoogleTest from Debian's own sources (package googletest), and expat and
# libdeflate from Debian's source packages, fetched with apt-get's source lists kept in DIR.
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

# fetch_source PACKAGE: unpacks Debian's source package into $dir/PACKAGE-source,
# with apt's source lists kept in $dir/apt (the machine's own are not touched).
fetch_source() {
  local apt_dir=$dir/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/$1-source"
  cat >"$apt_dir/sources.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  local apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.sources" -o Dir::Etc::SourceParts=/nonexistent
                  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" -qq update
  (cd "$dir/$1-source" && apt-get "${apt_opts[@]}" -qq source "$1" >/dev/null)
}

if ! ls "$install"/lib/cmake/expat-*/expat-config.cmake >/dev/null 2>&1; then
  fetch_source expat
  expat_src=$(ls -d "$dir"/expat-source/expat-*/expat | head -n 1)
  cmake -S "$expat_src" -B "$dir/expat-build" "${common[@]}" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
  # Debian's security patches test "XML_DTD == 1", which the configure script
  # defines and expat's CMake build leaves empty.
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$dir/expat-build/expat_config.h"
  cmake --build "$dir/expat-build" --target install >/dev/null
fi

if [ ! -f "$install/lib/libdeflate.a" ]; then
  fetch_source libdeflate
  libdeflate_src=$(ls -d "$dir"/libdeflate-source/libdeflate-*/ | head -n 1)
  # Its Makefile names the static library for Windows libdeflatestatic.lib.
  make -C "$libdeflate_src" -s CC=x86_64-w64-mingw32-gcc libdeflatestatic.lib >/dev/null
  mkdir -p "$install/include" "$install/lib"
  cp "$libdeflate_src/libdeflate.h" "$install/include/"
  cp "$libdeflate_src/libdeflatestatic.lib" "$install/lib/libdeflate.a"
fi
