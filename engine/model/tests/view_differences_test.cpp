#include "engine/model/view_differences.h"

#include <gtest/gtest.h>

#include "engine/model/stored_values.h"

namespace engine::model {
namespace {

// A default WorkbookViews has no window, yet the model requires at least one, so it is added here.
WorkbookViews Book() {
    WorkbookViews book;
    book.windows.push_back({});
    for (const char* name : {"一覧", "Chart", "Data"}) {
        Sheet sheet;
        sheet.name = name;
        sheet.kind = std::string(name) == "Chart" ? SheetKind::Chartsheet : SheetKind::Worksheet;
        book.sheets.push_back(sheet);
    }
    return book;
}

SheetView& View(WorkbookViews& book, std::size_t sheet) {
    auto& views = book.sheets[sheet].views;
    // The new entry is an empty optional, filled by the next line. The two steps are separate
    // because a list may also exist with no view for the first window.
    if (views.empty()) views.emplace_back();
    if (!views[0]) views[0] = SheetView{};
    return *views[0];
}

TEST(ViewDifferences, NamesEachAspectPerSheet) {
    WorkbookViews before = Book();
    before.windows[0].activeTab = 2;
    SheetView& data = View(before, 2);
    data.mode = ViewMode::PageBreakPreview;
    data.zoom = 85;
    data.topLeft = {2, 10};
    Selection s;
    s.activeCell = {3, 12};
    s.ranges = {{{3, 12}, {4, 14}}};
    data.selections = {s};
    View(before, 1).zoom = 75;  // a chart sheet has a zoom but no cells or view

    const WorkbookViews tidy = Book();  // no views stored: the defaults
    // The order is part of the expectation: the active sheet first, then sheets in tab order, and
    // within a sheet selection, scroll, view, zoom. Columns come first in a CellRef, so {2, 10}
    // reads B10 and {3, 12} reads C12.
    EXPECT_EQ(ViewDifferences(before, tidy), (std::vector<ViewDifference>{
                                                 {"", "active_sheet", "Data", "一覧"},
                                                 {"Chart", "zoom", "75", "100"},
                                                 {"Data", "selection", "C12 (C12:D14)", "A1"},
                                                 {"Data", "scroll", "B10", "A1"},
                                                 {"Data", "view", "pagebreak", "normal"},
                                                 {"Data", "zoom", "85", "100"},
                                             }));
    EXPECT_TRUE(ViewDifferences(tidy, tidy).empty());
    // A view stored with the defaults is no difference.
    WorkbookViews stored = Book();
    View(stored, 0);
    EXPECT_TRUE(ViewDifferences(stored, tidy).empty());
}

TEST(ViewDifferences, OtherWhenNothingNamedDiffers) {
    const WorkbookViews tidy = Book();
    WorkbookViews grouped = Book();
    View(grouped, 0).tabSelected = true;
    View(grouped, 2).tabSelected = true;  // two tabs grouped, the same sheet active
    // The active tab is 0 in both books and no named aspect looks at the selected flags, so only
    // the comparison of the whole states notices the group.
    const auto d = ViewDifferences(grouped, tidy);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].aspect, "other");
    EXPECT_NE(DescribeDifference(d[0]).find("その他"), std::string::npos);
}

// A value stored out of range reads as Excel reads it (the first sheet, 100,
// A1), yet is no tidy state: a check names it with what the file stores, and
// a read-back that finds it refuses the save.
TEST(ViewDifferences, ValuesStoredOutOfRangeAreNamedAsStored) {
    WorkbookViews stored = Book();
    stored.windows[0].activeTab = kTabOutOfRange;
    View(stored, 0).zoom = 0;
    View(stored, 1).topLeft = {kMaxColumn + 1, 1};  // a chart sheet's: not its aspect
    View(stored, 2).topLeft = kCellOutsideSheet;
    View(stored, 2).zoom = 9999;
    WorkbookViews tidy = Book();
    const std::vector<ViewDifference> named = {
        {"", "active_sheet", "", "一覧"},
        {"一覧", "zoom", "0", "100"},
        {"Data", "scroll", "", "A1"},
        {"Data", "zoom", "9999", "100"},
    };
    EXPECT_EQ(ViewDifferences(stored, tidy), named);
    EXPECT_EQ(SavedDifferences(tidy, stored), (std::vector<ViewDifference>{
                                                  {"", "active_sheet", "一覧", ""},
                                                  {"一覧", "zoom", "100", "0"},
                                                  {"Data", "scroll", "A1", ""},
                                                  {"Data", "zoom", "100", "9999"},
                                              }));
    EXPECT_EQ(DescribeDifference(named[0]), "アクティブシート: 範囲外の値 → 「一覧」");
    EXPECT_EQ(DescribeDifference(named[2]), "「Data」: 表示位置 範囲外の値 → A1");
    WorkbookViews past = Book();
    View(past, 0).topLeft = {kMaxColumn + 1, kMaxRow + 1};
    EXPECT_EQ(ViewDifferences(past, tidy), (std::vector<ViewDifference>{{"一覧", "scroll", "XFE1048577", "A1"}}));

    // Values the run does not name: a first tab and a remembered zoom.
    WorkbookViews unnamed = Book();
    unnamed.windows[0].firstTab = 7;
    EXPECT_EQ(SavedDifferences(tidy, unnamed).size(), 1u);
    unnamed = Book();
    View(unnamed, 2).zoomNormal = -5;
    EXPECT_EQ(SavedDifferences(tidy, unnamed), (std::vector<ViewDifference>{{"Data", "other", "", ""}}));
    // Excel's own forms are no difference: an explicit 100, a remembered 0.
    WorkbookViews own = Book();
    View(own, 0).zoom = 100;
    View(own, 2).zoomNormal = 0;
    EXPECT_TRUE(SavedDifferences(tidy, own).empty());
}

TEST(ViewDifferences, DescribedInJapanese) {
    EXPECT_EQ(DescribeDifference({"", "active_sheet", "Data", "一覧"}), "アクティブシート: 「Data」 → 「一覧」");
    EXPECT_EQ(DescribeDifference({"Data", "view", "pagebreak", "pagelayout"}),
              "「Data」: 表示 改ページプレビュー → ページレイアウト");
    EXPECT_EQ(DescribeDifference({"Data", "zoom", "85", "100"}), "「Data」: ズーム 85% → 100%");
    EXPECT_EQ(DescribeDifference({"Data", "selection", "C12", "A1"}), "「Data」: 選択セル C12 → A1");
}

}  // namespace
}  // namespace engine::model
