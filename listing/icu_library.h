#pragma once
// ICU's collator functions, from the library loaded when the first two names
// are compared rather than at the program's start: loading ICU and its data
// (relocating two large libraries) was a fifth of the start, and a run over
// one workbook never compares names. Not on Windows, which collates itself.
#include <unicode/ucol.h>

namespace listing::icu {

struct Collation {
    decltype(&ucol_open) open;
    decltype(&ucol_setStrength) setStrength;
    decltype(&ucol_strcollUTF8) strcollUTF8;
    decltype(&ucol_close) close;
    decltype(&u_errorName) errorName;
};

// Loaded once per process, from the ICU the program was built against
// (its major version names the library and suffixes its functions).
// Raises platform::Error where it cannot be loaded.
const Collation& Functions();

}  // namespace listing::icu
