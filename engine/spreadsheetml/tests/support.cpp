/*
 * Helpers for the tests of this format: they locate the corpus, tidy a model, compare two layouts,
 * and hand a file's old and new state to a Python script. Tidy touches only the model, so the file
 * changes when the test saves the document.
 */
#include "support.h"

#include <atomic>
#include <cctype>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/testdata/python_checks.h"
#include "platform/paths.h"

namespace engine::spreadsheetml::testing {

fs::path CorpusDir() { return fs::path(TIDYBOOK_TESTDATA) / "corpus"; }

namespace {

// Works on the active pane only, the top left one where there are no panes; selections of other
// panes stay.
void SelectA1(model::SheetView& view) {
    const model::Pane active = view.panes ? view.panes->active : model::Pane::TopLeft;
    model::Selection* selection = nullptr;
    for (model::Selection& s : view.selections)
        if (s.pane == active) selection = &s;
    if (!selection) return;  // a pane without a selection has A1 selected
    selection->activeCell = {};
    // An index into the ranges, so it has to go back to 0 as they shrink to one.
    selection->activeRange = 0;
    selection->ranges = {model::CellRange{}};
}

}  // namespace

void Tidy(model::WorkbookViews& book) {
    for (model::Window& w : book.windows) w.activeTab = w.firstTab = 0;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        for (auto& slot : book.sheets[i].views) {
            // An empty slot gets a default view, so that there is something to mark as selected.
            if (!slot) slot.emplace();
            model::SheetView& v = *slot;
            v.tabSelected = i == 0;
            if (v.mode != model::ViewMode::Normal) {
                v.mode = model::ViewMode::Normal;
                // The zoom of the mode being left is dropped for the normal view's own, a stored 0
                // counting as none. With zoom 70 and zoomNormal 85 this gives 85, which the next
                // step turns into 100.
                v.zoom = v.zoomNormal && *v.zoomNormal ? v.zoomNormal : std::nullopt;
            }
            // An absent zoom already means 100 and stays absent.
            if (v.zoom.value_or(100) != 100) v.zoom = v.zoomNormal = 100;
            v.topLeft = {};
            // Frozen panes scroll back to the first cell past the split: xSplit 1 and ySplit 2
            // give column 2, row 3. In a plain split these are not counts of cells.
            if (v.panes && v.panes->state != model::PaneState::Split)
                v.panes->topLeft = model::CellRef{static_cast<int>(v.panes->xSplit) + 1, static_cast<int>(v.panes->ySplit) + 1};
            SelectA1(v);
        }
    }
}

void ExpectSameLayout(const WorkbookLayout& a, const WorkbookLayout& b) {
    EXPECT_EQ(a.size, b.size);
    // ASSERT leaves the function on a mismatch, so `b` is read below only where it has the element
    // too.
    ASSERT_EQ(a.excelWorkbook.has_value(), b.excelWorkbook.has_value());
    if (a.excelWorkbook) {
        EXPECT_EQ(a.excelWorkbook->text, b.excelWorkbook->text);
    }
    EXPECT_EQ(a.excelWorkbookAnchor, b.excelWorkbookAnchor);
    ASSERT_EQ(a.sheets.size(), b.sheets.size());
    for (std::size_t i = 0; i < a.sheets.size(); ++i) {
        SCOPED_TRACE(a.sheets[i].name);
        EXPECT_EQ(a.sheets[i].name, b.sheets[i].name);
        EXPECT_EQ(a.sheets[i].optionsAnchor, b.sheets[i].optionsAnchor);
        ASSERT_EQ(a.sheets[i].options.has_value(), b.sheets[i].options.has_value());
        if (a.sheets[i].options) {
            EXPECT_EQ(a.sheets[i].options->element.start, b.sheets[i].options->element.start);
            EXPECT_EQ(a.sheets[i].options->text, b.sheets[i].options->text);
            EXPECT_EQ(a.sheets[i].options->blanks, b.sheets[i].options->blanks);
        }
    }
}

void PythonCheckSameCells(const fs::path& before, const fs::path& after, bool tidy) {
    tidybook::testing::PythonCheck check(SSML_TEST_CHECKS, after.filename().string());
    std::vector<std::string> args = {check.Add(before, "before.xml"), check.Add(after, "after.xml")};
    if (tidy) args.push_back("--tidy");
    check.Expect(SSML_TEST_CHECK_SCRIPT, args);
}

}  // namespace engine::spreadsheetml::testing
