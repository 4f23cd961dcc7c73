#pragma once
// What Excel's windows show of a workbook, whatever the file format: the
// sheets in tab order with their kind and visibility, each window's active
// and first tab, and per sheet and window the view: tab selection, view
// mode, scroll position, panes, selections and zooms.
//
// Values are kept as the file stores them where the file may leave them
// out (std::nullopt = not stored), so that a format adapter can write back
// only what changed and leave everything else as it was; and out of range
// as stored (stored_values.h), so that what Excel reads in their place is
// still known not to be Excel's own form.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine::model {

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

struct CellRef {
    int column = 1;  // 1-based
    int row = 1;     // 1-based
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

struct CellRange {
    CellRef first, last;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

enum class SheetKind { Worksheet, Chartsheet, Dialogsheet, Macrosheet };
enum class Visibility { Visible, Hidden, VeryHidden };
enum class ViewMode { Normal = 1, PageBreakPreview = 2, PageLayout = 3 };

// The panes of a window, numbered as the binary formats number them.
enum class Pane { BottomRight = 0, TopRight = 1, BottomLeft = 2, TopLeft = 3 };

enum class PaneState {
    Split,        // movable split bars; xSplit/ySplit in twips
    Frozen,       // frozen without a split before; xSplit/ySplit count columns/rows
    FrozenSplit,  // frozen after a split (unfreezing restores it); counts as Frozen
};

struct Panes {
    PaneState state = PaneState::Split;
    double xSplit = 0;  // frozen: columns of the left pane, from the view's top-left cell
    double ySplit = 0;  // frozen: rows of the top pane, from the view's top-left cell
    // The top-left cell of the pane right of / below the split; nullopt when
    // the file leaves it out (frozen: the first unfrozen cell).
    std::optional<CellRef> topLeft;
    Pane active = Pane::TopLeft;
    friend bool operator==(const Panes&, const Panes&) = default;
};

struct Selection {
    Pane pane = Pane::TopLeft;
    CellRef activeCell;
    std::size_t activeRange = 0;  // index in ranges of the range holding the active cell
    // The selected ranges; empty when the file holds a selection the model
    // cannot express (never taken for A1).
    std::vector<CellRange> ranges{CellRange{}};
    friend bool operator==(const Selection&, const Selection&) = default;
};

struct SheetView {
    bool tabSelected = false;
    ViewMode mode = ViewMode::Normal;
    CellRef topLeft;  // top-left visible cell; with panes, that of the top-left pane (may lie outside the sheet)
    std::optional<Panes> panes;
    // The file's selections in its order, then any the behaviours added.
    // A pane without one has A1 selected.
    std::vector<Selection> selections;
    std::optional<int> zoom;  // the current view's zoom; nullopt = 100; out of 10..400 as stored
    // The zoom each view mode remembers; nullopt or 0 = never set (normal and
    // page layout then open at 100, page-break preview at 60).
    std::optional<int> zoomNormal, zoomPageBreak, zoomPageLayout;
    friend bool operator==(const SheetView&, const SheetView&) = default;
};

struct Sheet {
    std::string name;
    SheetKind kind = SheetKind::Worksheet;
    Visibility visibility = Visibility::Visible;
    // One view per window, by window index; nullopt where the file has none
    // for that window (Excel then uses the defaults).
    std::vector<std::optional<SheetView>> views;
    friend bool operator==(const Sheet&, const Sheet&) = default;
};

struct Window {
    std::size_t activeTab = 0;  // as stored: may be out of range
    std::size_t firstTab = 0;   // first tab shown in the tab bar; as stored, too
    friend bool operator==(const Window&, const Window&) = default;
};

struct WorkbookViews {
    std::vector<Window> windows;  // never empty: a file without one gets a default window
    std::vector<Sheet> sheets;    // in tab order, never empty
    friend bool operator==(const WorkbookViews&, const WorkbookViews&) = default;
};

// Whether two states show the same: a window's missing sheet view is the
// same as one with the defaults.
bool SameViews(const WorkbookViews& a, const WorkbookViews& b);

}  // namespace engine::model
