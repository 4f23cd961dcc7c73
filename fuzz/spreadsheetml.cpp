// The XML Spreadsheet 2003 reader: refused cleanly or opened, then tidied,
// saved and read back tidy.
#include <cstdint>

#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "fuzz/tidy_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TempFile file("input.xml", data, size);
    fuzz::CheckTidyRoundTrip(file.Path(), engine::spreadsheetml::OpenSpreadsheetMlDocument);
    return 0;
}
