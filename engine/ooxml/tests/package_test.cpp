// Opening real files from other programs' test suites: what each is taken
// for, by content, and the message a file we cannot edit gives.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/ooxml/error.h"
#include "engine/ooxml/workbook_document.h"

namespace engine::ooxml {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(TIDYBOOK_TESTDATA) / "corpus";

TEST(WorkbookDocument, OpensEveryKindOfOoxmlWorkbook) {
    const struct {
        const char* file;
        std::size_t sheets;
        std::vector<SheetKind> kinds;  // leading ones checked
    } cases[] = {
        {"poi-SampleSS.strict.xlsx", 3, {SheetKind::Worksheet}},
        {"sheetjs-sheet_visibility_strict.xlsx", 3, {}},
        {"openpyxl-vba-test.xlsm", 1, {}},
        {"poi-test.xltx", 3, {}},
        {"xlsxwriter-chartsheet02.xlsx", 3, {SheetKind::Worksheet, SheetKind::Chartsheet, SheetKind::Worksheet}},
        {"sheetjs-BlankSheetTypes.xlsm", 4,
         {SheetKind::Worksheet, SheetKind::Chartsheet, SheetKind::Macrosheet, SheetKind::Dialogsheet}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const WorkbookDocument doc(kCorpus / c.file);
        ASSERT_EQ(doc.Views().sheets.size(), c.sheets);
        for (std::size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(doc.Views().sheets[i].kind, c.kinds[i]);
        EXPECT_FALSE(doc.Changed());
    }
}

}  // namespace
}  // namespace engine::ooxml
