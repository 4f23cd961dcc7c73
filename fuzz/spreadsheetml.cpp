// The XML Spreadsheet 2003 reader: refused cleanly or opened, then tidied,
// saved and read back tidy. Where the walk over the tables takes a file, the
// parser reading every byte must take it too, with the same layout: a walk
// that accepted what the parser refuses, or placed a view element elsewhere,
// aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/spreadsheetml/layout_reader.h"
#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "fuzz/tidy_check.h"
#include "platform/error.h"

namespace {

void CheckWalkAgreesWithTheParser(const std::filesystem::path& path) {
    using namespace engine::spreadsheetml;
    std::optional<WorkbookLayout> walked;
    try {
        walked = WalkLayout(path);
    } catch (const platform::Error&) {
        return;  // left to the parser
    }
    walked->tables.reset();
    try {
        if (ParseLayout(path) == *walked) return;
        std::fputs("the walk and the parser read different layouts\n", stderr);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "the walk took a file the parser refuses: %s\n", e.what());
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TempFile file("input.xml", data, size);
    CheckWalkAgreesWithTheParser(file.Path());
    fuzz::CheckTidyRoundTrip(file.Path(), engine::spreadsheetml::OpenSpreadsheetMlDocument);
    return 0;
}
