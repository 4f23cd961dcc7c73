# Cross-build of the program for 64-bit Windows with mingw-w64, linked statically so
# that the programs without a window need no compiler DLLs. Tests run under Wine
# through wine-run.sh.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-base.cmake)
# TIDYBOOK_WINDOWS_DEPS: where build-deps.sh installed GoogleTest, expat and libdeflate;
# TIDYBOOK_WINDOWS_QT: where build-qt.sh installed Qt.
list(APPEND CMAKE_FIND_ROOT_PATH ${TIDYBOOK_WINDOWS_DEPS} ${TIDYBOOK_WINDOWS_QT})
# Static zlib (Debian also ships an import library for its DLL).
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
# Every build folder has a Wine prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --prefix=${CMAKE_BINARY_DIR}/wineprefix)
