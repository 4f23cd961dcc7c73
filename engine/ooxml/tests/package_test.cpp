// Opening real files from other programs' test suites: what each is taken
// for, by content, and the message a file we cannot edit gives.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/model/excel_window.h"
#include "engine/ooxml/error.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/workbook_document.h"
#include "engine/testdata/test_files.h"
#include "engine/zip/rewrite.h"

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
        // An assertion rather than an expectation, because the loop below indexes the sheets and
        // must not run past a shorter list.
        ASSERT_EQ(doc.Views().sheets.size(), c.sheets);
        // An empty kinds list leaves only the count checked for that file.
        for (std::size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(doc.Views().sheets[i].kind, c.kinds[i]);
        // Opening and reading alone must not count as a change.
        EXPECT_FALSE(doc.Changed());
    }
}

TEST(WorkbookDocument, SavesAgainAfterASaveAndRefusesAFileChangedSince) {
    const testfiles::TempDir dir;
    const std::filesystem::path file = dir.Copy(kCorpus / "xlsxwriter-simple03.xlsx");
    {
        WorkbookDocument doc(file);
        model::ActivateTab(doc.Views(), 0);
        doc.Save();
        EXPECT_FALSE(doc.Changed());
        model::SetZoom(model::FirstWindowView(doc.Views().sheets[1]), 150, model::SheetKind::Worksheet);
        doc.Save();
        const WorkbookDocument reread(file);
        EXPECT_EQ(model::ActiveTab(reread.Views()), 0u);
        EXPECT_EQ(reread.Views().sheets[1].views[0]->zoom, 150);
        EXPECT_EQ(reread.Views(), doc.Views());

        model::SetZoom(model::FirstWindowView(doc.Views().sheets[1]), 90, model::SheetKind::Worksheet);
        { std::ofstream(file, std::ios::app) << "x"; }  // another program writes meanwhile
        EXPECT_THROW(doc.Save(), Error);
    }
}

// After a rewrite, the structure counts as the original's only while every
// part on the way from the package to the sheets was copied: a part written
// anew, even with the same content, needs reading again.
TEST(SameStructure, HoldsWhileThePartsLeadingToTheSheetsWereCopied) {
    const testfiles::TempDir dir;
    const struct {
        const char* part;
        bool same;
    } cases[] = {
        {"xl/worksheets/sheet1.xml", true}, {"xl/workbook.xml", true},          {"docProps/app.xml", true},
        {"[Content_Types].xml", false},     {"_rels/.rels", false},              {"xl/_rels/workbook.xml.rels", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const std::filesystem::path file = dir.Copy(kCorpus / "xlsxwriter-simple03.xlsx");
        const zip::Archive source(file);
        const zip::Entry* entry = source.Find(c.part);
        ASSERT_NE(entry, nullptr);
        // The same content written anew.
        const std::string content = source.ReadAll(*entry, 1 << 20);
        std::optional<bool> same;
        zip::Rewrite(source, {{entry->name, content, entry->uncompressedSize}}, file,
                     [&](const zip::WrittenArchive& written) { same = SameStructure(written, "xl/workbook.xml"); });
        EXPECT_EQ(same, c.same);
    }
}

}  // namespace
}  // namespace engine::ooxml
