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

TEST(WorkbookDocument, FilesItCannotEditGiveTheReason) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tidybook-package-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "text.xlsx") << "just some text, not a workbook\n";
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {kCorpus / "calamine-pass_protected.xlsx", "パスワードで保護"},
        {kCorpus / "sheetjs-BlankSheetTypes.xlsb", "バイナリ形式（.xlsb）"},
        {kCorpus / "sheetjs-BlankSheetTypes.xls", "Excel 97-2003 形式（.xls）"},
        {kCorpus / "calamine-too_small.xls", "Excel のブックではありません"},
        {kCorpus / "openpyxl-null_file.xlsx", "Excel のブックではありません"},
        {dir / "text.xlsx", "Excel のブックではありません"},
        {kCorpus / "poi-xlsx-corrupted.xlsx", "ファイルが壊れています"},
        {dir / "missing.xlsx", "読み込めません"},
    };
    for (const auto& c : cases) {
        try {
            WorkbookDocument doc(c.file);
            ADD_FAILURE() << c.file << " opened";
        } catch (const Error& e) {
            const std::string message = e.what();
            const auto name = c.file.filename().string();
            EXPECT_EQ(message.rfind("ブック「" + name + "」を開けません: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::ooxml
