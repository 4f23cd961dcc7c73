// Excel's window behaviours on the format-neutral model: each case starts
// from a state, applies what a run does, and checks the whole state after.
#include "engine/model/excel_window.h"
#include "engine/model/stored_values.h"

#include <functional>

#include <gtest/gtest.h>

#include <limits>

namespace engine::model {
namespace {

// Leaves the sheet without views, as in a file that stores none; a case that needs one adds it.
Sheet Worksheet(std::string name, Visibility visibility = Visibility::Visible) {
    Sheet s;
    s.name = std::move(name);
    s.visibility = visibility;
    return s;
}

SheetView Selected() {
    SheetView v;
    v.tabSelected = true;
    return v;
}

TEST(ExcelWindow, ActivationUngroupsTheFirstWindowOnly) {
    // A window is written {activeTab, firstTab}: both windows have C active, and the first one's
    // tab bar starts at C.
    WorkbookViews book{{{2, 2}, {2, 1}}, {Worksheet("A"), Worksheet("B"), Worksheet("C"), Worksheet("D")}};
    book.sheets[2].views = {Selected(), Selected()};
    // The first entry belongs to the first window and the empty one to the second, so D is grouped
    // with C in the first window only.
    book.sheets[3].views = {Selected(), std::nullopt};  // grouped with C
    ActivateTab(book, 0);

    EXPECT_EQ(book.windows[0], (Window{0, 0}));  // the tab bar shows the new active tab
    EXPECT_EQ(book.windows[1], (Window{2, 1}));
    // A began without views, so this one was added by the activation, which needs a place to store
    // the selected flag.
    ASSERT_TRUE(book.sheets[0].views[0]);
    EXPECT_TRUE(book.sheets[0].views[0]->tabSelected);
    EXPECT_TRUE(book.sheets[1].views.empty());  // no view is added to deselect
    EXPECT_FALSE(book.sheets[2].views[0]->tabSelected);
    EXPECT_TRUE(book.sheets[2].views[1]->tabSelected);  // the second window keeps its group
    EXPECT_FALSE(book.sheets[3].views[0]->tabSelected);
    EXPECT_EQ(ActiveTab(book), 0u);

    ActivateTab(book, 3);
    EXPECT_EQ(book.windows[0], (Window{3, 0}));  // a first tab before it stays
}

// Two steps move the first tab here: activating a sheet that may be hidden, then handing over to
// the first visible one. The result depends on the first step not scrolling back needlessly,
// because the second never moves the first tab forward again.
TEST(ExcelWindow, TheTabBarScrollsBackOverHiddenTabsOnlyWhenItShowsAnother) {
    using V = Visibility;
    // In the second case, activating 0 finds no visible sheet among 0 and 1, so the first tab
    // stays 2, and the handover to sheet 2 gives {2, 2}. In the third, sheet 1 is visible between
    // 0 and 2, so the first tab drops to 0 and stays there when sheet 1 takes over: {1, 0}. In the
    // last, nothing is visible from the first tab on, so it drops to 0 although no visible tab is
    // gained, and no handover follows.
    const struct {
        const char* what;
        std::vector<Visibility> sheets;
        Window before;
        std::size_t activated;
        Window after;  // once the save has made a visible sheet active
    } cases[] = {
        {"hidden first sheet, the tab bar already at the first visible", {V::VeryHidden, V::Visible}, {1, 1}, 0, {1, 1}},
        {"hidden sheets before the first tab shown", {V::Hidden, V::Hidden, V::Visible, V::Visible}, {3, 2}, 0, {2, 2}},
        {"a visible tab scrolled past", {V::Hidden, V::Visible, V::Visible}, {2, 2}, 0, {1, 0}},
        {"a first tab out of range", {V::VeryHidden, V::Visible}, {1, 9}, 0, {1, 0}},
        {"nothing visible: the first tab no further than the active one", {V::Hidden, V::Hidden}, {1, 1}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        WorkbookViews book{{c.before}, {}};
        for (Visibility v : c.sheets) book.sheets.push_back(Worksheet("S", v));
        ActivateTab(book, c.activated);
        KeepActiveTabVisible(book);
        EXPECT_EQ(book.windows[0], c.after) << c.what;
    }
}

TEST(ExcelWindow, ActiveTabOutOfRangeAndHiddenActiveSheets) {
    // Tab 7 of two sheets is past the end. The getter only reads it as 0; the stored 7 is left in
    // the window.
    WorkbookViews book{{{7, 0}}, {Worksheet("A"), Worksheet("B")}};
    EXPECT_EQ(ActiveTab(book), 0u);  // Excel repairs it to the first sheet

    const struct {
        const char* what;
        std::vector<Visibility> sheets;
        std::size_t active, expected;
    } cases[] = {
        {"visible active sheet stays", {Visibility::Hidden, Visibility::Visible, Visibility::Visible}, 2, 2},
        {"hidden first sheet gives way to the first visible", {Visibility::Hidden, Visibility::VeryHidden, Visibility::Visible}, 0, 2},
        {"very hidden active sheet", {Visibility::Visible, Visibility::VeryHidden}, 1, 0},
        {"nothing visible: unchanged", {Visibility::Hidden, Visibility::Hidden}, 1, 1},
    };
    for (const auto& c : cases) {
        WorkbookViews b{{{c.active, 0}}, {}};
        for (Visibility v : c.sheets) b.sheets.push_back(Worksheet("S", v));
        KeepActiveTabVisible(b);
        EXPECT_EQ(ActiveTab(b), c.expected) << c.what;
        // The view exists only where the activation moved and added it. Where the active sheet
        // stays, no views are stored, and indexing the empty vector would be undefined; hence the
        // condition.
        if (c.expected != c.active) EXPECT_TRUE(b.sheets[c.expected].views[0]->tabSelected) << c.what;
    }
}

// Columns come before rows, the order of the split fields in Panes and of the coordinates in
// CellRef, so {3, 10} is C10.
Panes Frozen(double columns, double rows, std::optional<CellRef> topLeft, Pane active) {
    return Panes{PaneState::Frozen, columns, rows, topLeft, active};
}

TEST(ExcelWindow, ScrollingMovesThePaneExcelScrolls) {
    // With the view at row 5 and two frozen rows, the first free row is 5 + 2 = 7, so a scroll to
    // row 1 stops at 7 and the frozen part stays at row 5. With no frozen rows, the row scroll
    // moves the view and a stored pane cell to row 1 together. In a plain split the sizes are not
    // read as cell counts, and the pane's own cell is left alone.
    const struct {
        const char* what;
        SheetView before;
        int row, column;  // as Excel reports them before the scroll
        CellRef topLeft;  // after scrolling to row 1 and column 1
        std::optional<CellRef> paneTopLeft;
    } cases[] = {
        {"no panes", {.topLeft = {3, 10}}, 10, 3, {1, 1}, std::nullopt},
        {"frozen rows and columns: the scrollable pane goes to the first unfrozen cell",
         {.panes = Frozen(2, 3, CellRef{6, 20}, Pane::BottomRight)}, 20, 6, {1, 1}, CellRef{3, 4}},
        {"frozen rows counted from the view's top-left cell, which stays",
         {.topLeft = {1, 5}, .panes = Frozen(0, 2, CellRef{1, 30}, Pane::BottomLeft)}, 30, 1, {1, 5}, CellRef{1, 7}},
        {"frozen columns only: rows scroll in both panes",
         {.topLeft = {1, 9}, .panes = Frozen(1, 0, CellRef{4, 9}, Pane::TopRight)}, 9, 4, {1, 1}, CellRef{2, 1}},
        {"frozen without the pane's top-left cell: the first unfrozen one",
         {.topLeft = {2, 5}, .panes = Panes{PaneState::FrozenSplit, 1, 2, std::nullopt, Pane::BottomRight}}, 7, 3, {2, 5}, CellRef{3, 7}},
        {"frozen with nothing frozen and the pane's cell left out: it follows the view's and stays out",
         {.topLeft = {3, 4}, .panes = Panes{PaneState::FrozenSplit, 0, 0, std::nullopt, Pane::TopLeft}}, 4, 3, {1, 1}, std::nullopt},
        {"split: the upper-left pane scrolls",
         {.topLeft = {2, 3}, .panes = Panes{PaneState::Split, 6150, 1200, CellRef{7, 40}, Pane::TopLeft}}, 3, 2, {1, 1}, CellRef{7, 40}},
    };
    for (const auto& c : cases) {
        SheetView v = c.before;
        EXPECT_EQ(ScrollRow(v), c.row) << c.what;
        EXPECT_EQ(ScrollColumn(v), c.column) << c.what;
        // Each call changes one coordinate and must keep the other, so the cells compared below
        // show the effect of both scrolls.
        SetScrollRow(v, 1);
        SetScrollColumn(v, 1);
        EXPECT_EQ(v.topLeft, c.topLeft) << c.what;
        EXPECT_EQ(v.panes ? v.panes->topLeft : std::nullopt, c.paneTopLeft) << c.what;
    }
}

// A damaged file may hold a cell anywhere up to the largest int, or none:
// outside the sheet, a window shows A1 there, and scrolling writes the cell
// it shows. Frozen panes count from a cell near the end without overflowing
// and stop at the sheet's last cell.
TEST(ExcelWindow, CellsOutsideTheSheetShowA1AndAreWrittenAnew) {
    constexpr int kFar = std::numeric_limits<int>::max();
    // The last cell is outside by its column alone, yet it is replaced as a whole, like the other
    // two.
    for (const CellRef outside : {CellRef{kFar, kFar}, kCellOutsideSheet, CellRef{kMaxColumn + 1, 1}}) {
        SheetView given{.topLeft = outside, .panes = Frozen(2, 3, outside, Pane::BottomRight)};
        // Both stored cells are unusable, so the view counts as A1 and the pane starts after the
        // frozen cells: row 1 + 3 = 4, column 1 + 2 = 3.
        EXPECT_EQ(ScrollRow(given), 4);
        EXPECT_EQ(ScrollColumn(given), 3);
        SetScrollRow(given, 1);
        SetScrollColumn(given, 1);
        EXPECT_EQ(given.topLeft, CellRef{});
        EXPECT_EQ(given.panes->topLeft, (CellRef{3, 4}));
        SheetView plain{.topLeft = outside};
        EXPECT_EQ(ScrollRow(plain), 1);
        // A row scroll alone also mends the column, because the whole cell is brought back into
        // the sheet before the row is set.
        SetScrollRow(plain, 1);
        EXPECT_EQ(plain.topLeft, CellRef{});
    }
    // Three rows from kMaxRow - 1 would reach kMaxRow + 2, and two columns from kMaxColumn - 1
    // would reach kMaxColumn + 1; both are capped at the sheet's end.
    SheetView nearEnd{.topLeft = {kMaxColumn - 1, kMaxRow - 1},
                      .panes = Panes{PaneState::Frozen, 2, 3, std::nullopt, Pane::BottomRight}};
    EXPECT_EQ(ScrollRow(nearEnd), kMaxRow);
    EXPECT_EQ(ScrollColumn(nearEnd), kMaxColumn);
}

TEST(ExcelWindow, SelectingA1SelectsItInTheActivePane) {
    // D5 is active in the second of two ranges (activeRange 1), so the cell, the index and the
    // range list all have to be reset.
    const Selection d5{Pane::TopLeft, {4, 5}, 1, {{{2, 2}, {2, 2}}, {{4, 5}, {5, 6}}}};
    const Selection bottomRightA1{Pane::BottomRight};
    Selection unreadable;
    // The active cell is still A1 here, but an empty range list is not the single range A1, so the
    // selection does not pass as A1 already.
    unreadable.ranges.clear();
    const struct {
        const char* what;
        SheetView before;
        std::vector<Selection> after;
    } cases[] = {
        {"no panes: the selection becomes A1", {.selections = {d5}}, {Selection{}}},
        {"no selection already means A1", {}, {}},
        {"a selection the file holds in a form of its own is replaced", {.selections = {unreadable}}, {Selection{}}},
        {"frozen: the bottom-right pane's selection is added",
         {.panes = Frozen(2, 4, CellRef{3, 5}, Pane::BottomRight), .selections = {Selection{Pane::TopRight}}},
         {Selection{Pane::TopRight}, bottomRightA1}},
        {"split with the top-left pane active: its missing selection means A1",
         {.panes = Panes{PaneState::Split, 6150, 1200, CellRef{7, 40}, Pane::TopLeft},
          .selections = {Selection{Pane::BottomRight, {8, 45}, 0, {{{8, 45}, {8, 45}}}}}},
         {Selection{Pane::BottomRight, {8, 45}, 0, {{{8, 45}, {8, 45}}}}}},
    };
    // Comparing the whole list also shows that selections of inactive panes keep their content and
    // place, and that a new one goes to the end.
    for (const auto& c : cases) {
        SheetView v = c.before;
        SelectA1(v);
        EXPECT_EQ(v.selections, c.after) << c.what;
    }
}

TEST(ExcelWindow, ViewModesRememberTheirZoom) {
    // Leaving a mode stores its zoom before the new mode's is looked up. Normal at 150 has nothing
    // remembered, so 150 is stored, and page-break preview opens at 60. A stored 9999 reads as
    // 100, the zoom asked for, but is still rewritten: the current zoom becomes absent and the
    // remembered 9999 becomes 100. An absent remembered zoom stays absent at 100, which is the
    // normal mode's default.
    const struct {
        const char* what;
        SheetView before;
        std::function<void(SheetView&)> change;
        SheetView after;
    } cases[] = {
        {"normal at 150 to page-break preview: 150 remembered, preview's default 60",
         {.zoom = 150}, [](SheetView& v) { SetMode(v, ViewMode::PageBreakPreview); },
         {.mode = ViewMode::PageBreakPreview, .zoom = 60, .zoomNormal = 150}},
        {"page layout at 75 back to normal: 100 is left out",
         {.mode = ViewMode::PageLayout, .zoom = 75, .zoomPageLayout = 75}, [](SheetView& v) { SetMode(v, ViewMode::Normal); },
         {.zoomPageLayout = 75}},
        {"a remembered zoom is taken up", {.zoom = 90, .zoomNormal = 90, .zoomPageLayout = 120},
         [](SheetView& v) { SetMode(v, ViewMode::PageLayout); },
         {.mode = ViewMode::PageLayout, .zoom = 120, .zoomNormal = 90, .zoomPageLayout = 120}},
        {"a remembered 0 means never set", {.mode = ViewMode::PageLayout, .zoom = 80, .zoomNormal = 0},
         [](SheetView& v) { SetMode(v, ViewMode::Normal); }, {.zoomNormal = 0, .zoomPageLayout = 80}},
        {"zoom in page-break preview is remembered for it", {.mode = ViewMode::PageBreakPreview, .zoomNormal = 100},
         [](SheetView& v) { SetZoom(v, 85, SheetKind::Worksheet); },
         {.mode = ViewMode::PageBreakPreview, .zoom = 85, .zoomNormal = 100, .zoomPageBreak = 85}},
        {"a chart sheet's zoom only", {.zoom = 160}, [](SheetView& v) { SetZoom(v, 100, SheetKind::Chartsheet); }, {}},
        {"the same zoom changes nothing, 100 as stored stays", {.zoom = 100}, [](SheetView& v) { SetZoom(v, 100, SheetKind::Worksheet); },
         {.zoom = 100}},
        // Out of range a zoom reads as 100, and is written as Excel writes 100.
        {"a stored 0 reads as 100", {.zoom = 0}, [](SheetView& v) { SetZoom(v, 100, SheetKind::Worksheet); }, {}},
        {"a stored 9999 reads as 100", {.zoom = 9999, .zoomNormal = 9999},
         [](SheetView& v) { SetZoom(v, 100, SheetKind::Worksheet); }, {.zoomNormal = 100}},
        {"a remembered zoom out of range is written anew with the current one", {.zoomNormal = -5},
         [](SheetView& v) { SetZoom(v, 100, SheetKind::Worksheet); }, {.zoomNormal = 100}},
        {"a remembered zoom out of range opens at the default", {.zoom = 80, .zoomPageBreak = 5},
         [](SheetView& v) { SetMode(v, ViewMode::PageBreakPreview); },
         {.mode = ViewMode::PageBreakPreview, .zoom = 60, .zoomNormal = 80, .zoomPageBreak = 5}},
    };
    for (const auto& c : cases) {
        SheetView v = c.before;
        c.change(v);
        // Whole views are compared, so a remembered zoom that changes for a mode not involved also
        // fails the case.
        EXPECT_EQ(v, c.after) << c.what;
    }
}

TEST(ExcelWindow, AMissingViewIsTheSameAsTheDefaults) {
    WorkbookViews a{{{}}, {Worksheet("A")}};
    WorkbookViews b = a;
    // Called for its side effect: b now stores a default view where a has none, and the comparison
    // fills a's gap with the same defaults.
    FirstWindowView(b.sheets[0]);
    EXPECT_TRUE(SameViews(a, b));
    SetZoom(FirstWindowView(b.sheets[0]), 150, SheetKind::Worksheet);
    EXPECT_FALSE(SameViews(a, b));
}

}  // namespace
}  // namespace engine::model
