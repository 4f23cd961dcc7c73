// Any workbook file through the engine's own opening by content (.xlsx,
// .xlsb, .xls, XML Spreadsheet): refused cleanly or opened, then tidied,
// saved and read back tidy.
#include <cstdint>

#include "engine/open/open_workbook.h"
#include "fuzz/tidy_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TempFile file("input.bin", data, size);
    fuzz::CheckTidyRoundTrip(file.Path(), [](const std::filesystem::path& p) { return engine::open::OpenWorkbook(p); });
    return 0;
}
