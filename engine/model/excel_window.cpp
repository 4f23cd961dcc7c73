#include "engine/model/excel_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/model/stored_values.h"

namespace engine::model {

namespace {

SheetView* WindowView(Sheet& sheet, std::size_t window) {
    return window < sheet.views.size() && sheet.views[window] ? &*sheet.views[window] : nullptr;
}

// --- scrolling --------------------------------------------------------------

struct Frozen {
    int rows = 0, columns = 0;  // counted from the view's top-left cell
};

// Split counts beyond any sheet's size are taken as out of range.
int Count(double split) {
    if (!std::isfinite(split)) return 0;
    return std::max(0, static_cast<int>(std::lround(std::clamp(split, -1e8, 1e8))));
}

std::optional<Frozen> FrozenPanes(const SheetView& view) {
    if (!view.panes || view.panes->state == PaneState::Split) return std::nullopt;
    return Frozen{Count(view.panes->ySplit), Count(view.panes->xSplit)};
}

// a + b, at most `last`: a cell read from a damaged file may lie anywhere up
// to the largest int, and the sum must not overflow.
int CappedSum(int a, int b, int last) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{a} + b, last));
}

// The top-left cell of the scrollable pane of frozen panes; one stored
// outside the sheet is read as left out.
CellRef PaneTopLeft(const SheetView& view, const Frozen& frozen) {
    if (view.panes->topLeft && InSheet(*view.panes->topLeft)) return *view.panes->topLeft;
    const CellRef top = ShownCell(view.topLeft);
    return {CappedSum(top.column, frozen.columns, kMaxColumn), CappedSum(top.row, frozen.rows, kMaxRow)};
}

// Scrolls one coordinate (row when `rows`) as Excel's window does.
void Scroll(SheetView& view, int to, bool rows) {
    const auto set = [rows, to](CellRef ref, int floor) {
        (rows ? ref.row : ref.column) = std::max(to, floor);
        return ref;
    };
    // A view's cell stored outside the sheet shows A1, and is stored so.
    view.topLeft = ShownCell(view.topLeft);
    const auto frozen = FrozenPanes(view);
    if (!frozen) {
        view.topLeft = set(view.topLeft, 1);
        return;
    }
    const int count = rows ? frozen->rows : frozen->columns;
    const CellRef pane = PaneTopLeft(view, *frozen);
    if (count == 0) {
        // Nothing frozen in this direction: both panes scroll together.
        view.topLeft = set(view.topLeft, 1);
        // Left out, the pane's cell follows the view's and has just moved
        // with it: storing it would change nothing but the file.
        if (view.panes->topLeft) view.panes->topLeft = set(pane, 1);
        return;
    }
    const int firstFree = CappedSum(rows ? view.topLeft.row : view.topLeft.column, count, rows ? kMaxRow : kMaxColumn);
    view.panes->topLeft = set(pane, firstFree);
}

// --- zoom ---------------------------------------------------------------------

int RememberedDefault(ViewMode mode) { return mode == ViewMode::PageBreakPreview ? 60 : 100; }

// The zoom a mode opens at: the one it remembers, or its default where it
// remembers none or one out of range.
int OpeningZoom(const std::optional<int>& remembered, ViewMode mode) {
    return remembered && IsZoom(*remembered) ? *remembered : RememberedDefault(mode);
}

std::optional<int>& Remembered(SheetView& view, ViewMode mode) {
    switch (mode) {
        case ViewMode::PageBreakPreview: return view.zoomPageBreak;
        case ViewMode::PageLayout: return view.zoomPageLayout;
        case ViewMode::Normal: break;
    }
    return view.zoomNormal;
}

// A mode's remembered zoom: kept as stored when it says the same, stored
// when it differs from what an absent value means.
void Remember(SheetView& view, ViewMode mode, int zoom) {
    std::optional<int>& slot = Remembered(view, mode);
    if (slot ? *slot == zoom : zoom == RememberedDefault(mode)) return;
    slot = zoom;
}

// The current zoom, stored as Excel stores it: 100 is left out.
void SetCurrentZoom(SheetView& view, int zoom) {
    if (view.zoom.value_or(100) == zoom && (view.zoom || zoom == 100)) return;
    view.zoom = zoom == 100 ? std::nullopt : std::optional<int>(zoom);
}

}  // namespace

bool SameViews(const WorkbookViews& a, const WorkbookViews& b) {
    if (a.windows != b.windows || a.sheets.size() != b.sheets.size()) return false;
    for (std::size_t i = 0; i < a.sheets.size(); ++i) {
        const Sheet &x = a.sheets[i], &y = b.sheets[i];
        if (x.name != y.name || x.kind != y.kind || x.visibility != y.visibility) return false;
        for (std::size_t w = 0; w < std::max(x.views.size(), y.views.size()); ++w) {
            const SheetView vx = w < x.views.size() ? x.views[w].value_or(SheetView{}) : SheetView{};
            const SheetView vy = w < y.views.size() ? y.views[w].value_or(SheetView{}) : SheetView{};
            if (vx != vy) return false;
        }
    }
    return true;
}

// --- workbook window ------------------------------------------------------------

std::size_t ActiveTab(const WorkbookViews& book) {
    const std::size_t tab = book.windows.empty() ? 0 : book.windows.front().activeTab;
    return IsStoredTab(tab, book) ? tab : 0;
}

SheetView& FirstWindowView(Sheet& sheet) {
    if (sheet.views.empty()) sheet.views.resize(1);
    if (!sheet.views.front()) sheet.views.front().emplace();
    return *sheet.views.front();
}

void ActivateTab(WorkbookViews& book, std::size_t index) {
    if (book.windows.empty()) book.windows.emplace_back();
    Window& window = book.windows.front();
    window.activeTab = index;
    // The tab bar scrolls back to show the new active tab; also a first tab
    // stored out of range ends up a sheet's position. Hidden tabs before the
    // first one shown are not shown either: scrolling back over them only
    // (a hidden sheet activated on its way to the first visible one) would
    // change the file and show the same tab bar.
    const auto shownBetween = [&book](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < book.sheets.size(); ++i)
            if (book.sheets[i].visibility == Visibility::Visible) return true;
        return false;
    };
    const bool visibleFromFirst = window.firstTab < book.sheets.size() && shownBetween(window.firstTab, book.sheets.size());
    if (window.firstTab > index && (shownBetween(index, window.firstTab) || !visibleFromFirst)) window.firstTab = index;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        if (i == index) SetTabSelected(FirstWindowView(book.sheets[i]), true);
        else if (SheetView* view = WindowView(book.sheets[i], 0)) SetTabSelected(*view, false);
    }
}

void KeepActiveTabVisible(WorkbookViews& book) {
    if (book.sheets.empty() || book.sheets[ActiveTab(book)].visibility == Visibility::Visible) return;
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        if (book.sheets[i].visibility == Visibility::Visible) {
            ActivateTab(book, i);
            return;
        }
}

void SetTabSelected(SheetView& view, bool selected) { view.tabSelected = selected; }

// --- sheet window ---------------------------------------------------------------

int ScrollRow(const SheetView& view) {
    const auto frozen = FrozenPanes(view);
    if (frozen && frozen->rows > 0) return PaneTopLeft(view, *frozen).row;
    return ShownCell(view.topLeft).row;
}

int ScrollColumn(const SheetView& view) {
    const auto frozen = FrozenPanes(view);
    if (frozen && frozen->columns > 0) return PaneTopLeft(view, *frozen).column;
    return ShownCell(view.topLeft).column;
}

void SetScrollRow(SheetView& view, int row) { Scroll(view, row, true); }
void SetScrollColumn(SheetView& view, int column) { Scroll(view, column, false); }

namespace {

Selection A1In(Pane pane) {
    Selection s;
    s.pane = pane;
    return s;
}

}  // namespace

bool IsA1(const Selection& s) {
    return s.activeCell == CellRef{} && s.activeRange == 0 && s.ranges == std::vector<CellRange>{CellRange{}};
}

void SelectA1(SheetView& view) {
    const Pane active = view.panes ? view.panes->active : Pane::TopLeft;
    const auto found = std::find_if(view.selections.begin(), view.selections.end(),
                                    [active](const Selection& s) { return s.pane == active; });
    if (found == view.selections.end()) {
        // A missing selection of the top-left pane means A1 (Excel itself
        // stores none for it in split windows); another pane gets one.
        if (active != Pane::TopLeft) view.selections.push_back(A1In(active));
        return;
    }
    if (IsA1(*found)) return;
    *found = A1In(active);
}

ViewMode Mode(const SheetView& view) { return view.mode; }

void SetMode(SheetView& view, ViewMode mode) {
    const ViewMode old = view.mode;
    if (old == mode) return;
    // Excel remembers the zoom of the view it leaves and takes up the one
    // remembered for the view it enters.
    Remember(view, old, Zoom(view));
    view.mode = mode;
    SetCurrentZoom(view, OpeningZoom(Remembered(view, mode), mode));
}

int Zoom(const SheetView& view) {
    // Out of range, a window shows 100.
    const int zoom = view.zoom.value_or(100);
    return IsZoom(zoom) ? zoom : 100;
}

void SetZoom(SheetView& view, int zoom, SheetKind kind) {
    // A value stored out of range is written anew even where it reads as
    // the zoom asked for; the current mode's remembered one with it.
    const bool current = Zoom(view) != zoom || !IsStoredZoom(view.zoom);
    if (current) SetCurrentZoom(view, zoom);
    if (kind == SheetKind::Chartsheet) return;
    if (current || !IsStoredRememberedZoom(Remembered(view, view.mode))) Remember(view, view.mode, zoom);
}

}  // namespace engine::model
