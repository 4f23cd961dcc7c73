// Excel-written workbooks of the corpus, saved under an .xls name as users
// keep them: tidied through the model, saved, read back, and checked by
// Python for unchanged cells and changes only inside the view elements.
#include <gtest/gtest.h>

#include "engine/model/excel_window.h"
#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "support.h"

namespace engine::spreadsheetml {
namespace {

using namespace model;
using testing::CorpusDir;
using testing::ReadFile;
using testing::TempDir;

// `text` with the first `old` after `from` replaced; `from` moves past it.
void ReplaceNext(std::string& text, std::size_t& from, const std::string& old, const std::string& now) {
    const std::size_t at = text.find(old, from);
    ASSERT_NE(at, std::string::npos) << old;
    text.replace(at, old.size(), now);
    from = at + now.size();
}

void ExpectTidy(const WorkbookViews& book) {
    EXPECT_EQ(book.windows[0].activeTab, 0u);
    EXPECT_EQ(book.windows[0].firstTab, 0u);
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const SheetView& v = *book.sheets[i].views.at(0);
        EXPECT_EQ(v.tabSelected, i == 0) << i;
        EXPECT_EQ(v.mode, ViewMode::Normal) << i;
        EXPECT_EQ(v.topLeft, CellRef{}) << i;
        EXPECT_EQ(v.zoom.value_or(100), 100) << i;
    }
}

// Tidies a copy of a corpus file; returns the copy's path.
std::filesystem::path TidyCopy(const TempDir& dir, const std::string& corpusName, const std::string& as) {
    const auto path = dir.Write(as, ReadFile(CorpusDir() / corpusName));
    SpreadsheetMlDocument doc(path);
    testing::Tidy(doc.Views());
    EXPECT_TRUE(doc.Changed());
    doc.Save();
    EXPECT_FALSE(doc.Changed());
    ExpectTidy(SpreadsheetMlDocument(path).Views());
    return path;
}

TEST(Corpus, FrozenPanesWorkbookIsTidied) {
    TempDir dir;
    const auto path = TidyCopy(dir, "sheetjs-freeze.xml", "freeze.xls");
    // CRLF line ends, kept in what is inserted.
    std::string expected = ReadFile(CorpusDir() / "sheetjs-freeze.xml");
    std::size_t from = 0;
    ReplaceNext(expected, from, "\r\n  <ActiveSheet>3</ActiveSheet>", "");
    ReplaceNext(expected, from, "   </PageSetup>\r\n", "   </PageSetup>\r\n   <Selected/>\r\n");
    ReplaceNext(expected, from, " <Worksheet ss:Name=\"B1\">", " <Worksheet ss:Name=\"B1\">");
    ReplaceNext(expected, from, "\r\n   <Selected/>", "");
    EXPECT_EQ(ReadFile(path), expected);
    testing::PythonCheckSameCells(CorpusDir() / "sheetjs-freeze.xml", path, true);
}

TEST(Corpus, FormulaWorkbookIsTidied) {
    TempDir dir;
    const auto path = TidyCopy(dir, "sheetjs-formula_stress_test.xls.xml", "formula_stress_test.xls");
    std::string expected = ReadFile(CorpusDir() / "sheetjs-formula_stress_test.xls.xml");
    std::size_t from = 0;
    ReplaceNext(expected, from, "\n  <ActiveSheet>9</ActiveSheet>\n  <FirstVisibleSheet>5</FirstVisibleSheet>", "");
    ReplaceNext(expected, from, "   </Print>\n", "   </Print>\n   <Selected/>\n");
    ReplaceNext(expected, from, "\n     <ActiveRow>25</ActiveRow>\n     <ActiveCol>1</ActiveCol>", "");
    ReplaceNext(expected, from, "\n   <TopRowVisible>103</TopRowVisible>", "");
    ReplaceNext(expected, from, "\n     <ActiveRow>133</ActiveRow>\n     <ActiveCol>5</ActiveCol>", "");
    ReplaceNext(expected, from,
                "\n   <Selected/>\n   <TopRowVisible>8</TopRowVisible>\n   <Panes>\n    <Pane>\n     <Number>3</Number>"
                "\n     <ActiveRow>39</ActiveRow>\n     <ActiveCol>5</ActiveCol>",
                "\n   <Panes>\n    <Pane>\n     <Number>3</Number>");
    EXPECT_EQ(ReadFile(path), expected);
    testing::PythonCheckSameCells(CorpusDir() / "sheetjs-formula_stress_test.xls.xml", path, true);
}

// The same files driven through Excel's behaviours on the model, as the
// engine drives them.
TEST(Corpus, TidiedThroughExcelsBehaviours) {
    for (const char* name : {"sheetjs-freeze.xml", "sheetjs-formula_stress_test.xls.xml"}) {
        TempDir dir;
        const auto path = dir.Write("book.xls", ReadFile(CorpusDir() / name));
        SpreadsheetMlDocument doc(path);
        WorkbookViews& book = doc.Views();
        ActivateTab(book, 0);
        KeepActiveTabVisible(book);
        for (Sheet& sheet : book.sheets) {
            SheetView& view = FirstWindowView(sheet);
            SetMode(view, ViewMode::Normal);
            SetZoom(view, 100, sheet.kind);
            SetScrollRow(view, 1);
            SetScrollColumn(view, 1);
            SelectA1(view);
        }
        doc.Save();
        ExpectTidy(SpreadsheetMlDocument(path).Views());
        testing::PythonCheckSameCells(CorpusDir() / name, path, true);
    }
}

TEST(Corpus, AnUnchangedWorkbookIsNotWritten) {
    TempDir dir;
    const auto path = dir.Write("freeze.xls", ReadFile(CorpusDir() / "sheetjs-freeze.xml"));
    const auto before = std::filesystem::last_write_time(path);
    SpreadsheetMlDocument doc(path);
    // A change the file already holds: nothing to write.
    doc.Views().sheets[3].views[0]->tabSelected = true;
    doc.Save();
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(ReadFile(path), ReadFile(CorpusDir() / "sheetjs-freeze.xml"));
}

}  // namespace
}  // namespace engine::spreadsheetml
