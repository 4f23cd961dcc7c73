/*
 * Translates between the child elements of a worksheet's options and the model's SheetState, in
 * both directions. Reading goes through Children, which finds elements by name and turns their
 * text into bounded numbers or fallbacks. The other direction pairs element names with text, or
 * with nullopt where a flag is off or a value is what reading assumes anyway. Rows and columns are
 * 0-based in the file and 1-based in the model. A default changed in one direction needs the same
 * change in the other.
 */
#include "engine/spreadsheetml/sheet_options.h"

#include <algorithm>
#include <string>

#include "engine/model/stored_values.h"
#include "engine/spreadsheetml/r1c1.h"
#include "engine/spreadsheetml/values.h"

namespace engine::spreadsheetml {

using model::CellRef;
using model::Pane;
using model::PaneState;
using model::SheetView;
using model::ViewMode;
using model::Visibility;

// The length is part of the type and is repeated in the header, so a name added here needs both
// counts raised. Entries left unfilled would be empty names.
const std::array<std::string_view, 30> kOptionsOrder = {
    "PageSetup", "Unsynced", "FitToPage", "Print", "ShowPageBreakZoom", "Zoom", "PageBreakZoom", "PageLayoutZoom",
    "Selected", "Visible", "TabColorIndex", "DoNotDisplayGridlines", "GridlineColorIndex", "GridlineColor",
    "DoNotDisplayHeadings", "DisplayRightToLeft", "TopRowVisible", "LeftColumnVisible", "FreezePanes",
    "FrozenNoSplit", "SplitHorizontal", "TopRowBottomPane", "SplitVertical", "LeftColumnRightPane", "ActivePane",
    "Panes", "ProtectContents", "ProtectObjects", "ProtectScenarios", "EnableSelection",
};
const std::array<std::string_view, 4> kPaneOrder = {"Number", "ActiveRow", "ActiveCol", "RangeSelection"};

namespace {

constexpr int kZoomLimit = 1'000'000'000;
constexpr double kMaxSplit = 1e9;

// Holds references only, so the region and the parent element must outlive it. Its lookups keep a
// missing element (nullopt) apart from one whose text is unusable, except in Split and PaneNumber,
// which give one fallback for both.
class Children {
public:
    Children(const Region& region, const Element& parent) : region_(region), parent_(parent) {}

    bool Has(std::string_view name) const { return parent_.Child(name) != nullptr; }
    std::optional<std::string_view> Text(std::string_view name) const {
        const Element* e = parent_.Child(name);
        if (!e) return std::nullopt;
        return region_.Inner(*e);
    }
    // A 0-based row or column stored as text, 1-based; past `max` or no
    // number, 0: outside the sheet.
    std::optional<int> Index(std::string_view name, int max) const {
        const auto text = Text(name);
        if (!text) return std::nullopt;
        const auto value = ParseInteger(*text);
        // The range is checked before the cast, so a huge number cannot wrap into a valid index.
        // With max 10, "0" gives 1, "9" gives 10, and "10", "-1" or "abc" give 0.
        return value && *value >= 0 && *value < max ? static_cast<int>(*value) + 1 : 0;
    }
    // A cursor's 0-based row or column, 1-based and within the sheet.
    std::optional<int> CursorIndex(std::string_view name, int max) const {
        const auto text = Text(name);
        if (!text) return std::nullopt;
        // The bounds are those of the 0-based value, and 1 is added afterwards, so the result lies
        // in 1 to max. Unlike Index, there is no 0 to mark a cell outside the sheet.
        return ClampedInteger(*text, 0, max - 1, 0) + 1;
    }
    // A zoom as stored (limited to what an int holds); no number, out of range.
    std::optional<int> Zoom(std::string_view name) const {
        const auto text = Text(name);
        if (!text) return std::nullopt;
        return ClampedInteger(*text, -kZoomLimit, kZoomLimit, model::kZoomOutOfRange);
    }
    double Split(std::string_view name) const {
        const auto text = Text(name);
        const auto value = text ? ParseNumber(*text) : std::nullopt;
        // A missing or unreadable split becomes 0, which ReadPanes and OptionStates both take as
        // no split in that direction; a negative one is raised to 0 as well.
        return value ? std::clamp(*value, 0.0, kMaxSplit) : 0.0;
    }
    Pane PaneNumber(std::string_view name, Pane fallback) const {
        const auto text = Text(name);
        const auto value = text ? ParseInteger(*text) : std::nullopt;
        // The check comes before the cast so that the enum only gets the numbers 0 to 3, which are
        // also what is written back. "4" or a missing element gives the fallback.
        return value && *value >= 0 && *value <= 3 ? static_cast<Pane>(*value) : fallback;
    }

private:
    const Region& region_;
    const Element& parent_;
};

model::Selection ReadPane(const Region& region, const Element& pane) {
    const Children c(region, pane);
    model::Selection s;
    s.pane = c.PaneNumber("Number", Pane::TopLeft);
    s.activeCell = {c.CursorIndex("ActiveCol", model::kMaxColumn).value_or(1),
                    c.CursorIndex("ActiveRow", model::kMaxRow).value_or(1)};
    // Without a RangeSelection the selection is the active cell alone. PaneStates relies on this
    // default when it gives nullopt for such a selection.
    s.ranges = {model::CellRange{s.activeCell, s.activeCell}};
    if (const auto text = c.Text("RangeSelection")) {
        const auto ranges = ParseR1C1Ranges(Trimmed(*text));
        // Text that does not parse leaves the ranges empty instead of falling back to the active
        // cell; PaneStates recognises the empty list and then gives no RangeSelection entry at
        // all.
        s.ranges = ranges ? *ranges : std::vector<model::CellRange>{};
        // The first range holding the active cell wins, even if later ones overlap it. With the
        // cell in row 5, column 2 and the ranges "R1C1:R2C2,R4C1:R6C3", activeRange becomes 1. If
        // none holds it, activeRange keeps its default.
        for (std::size_t i = 0; i < s.ranges.size(); ++i) {
            const model::CellRange& r = s.ranges[i];
            if (r.first.row <= s.activeCell.row && s.activeCell.row <= r.last.row &&
                r.first.column <= s.activeCell.column && s.activeCell.column <= r.last.column) {
                s.activeRange = i;
                break;
            }
        }
    }
    return s;
}

std::optional<model::Panes> ReadPanes(const Children& c, const CellRef& viewTopLeft) {
    const bool frozen = c.Has("FreezePanes");
    if (!frozen && !c.Has("SplitHorizontal") && !c.Has("SplitVertical")) return std::nullopt;
    model::Panes p;
    // FrozenNoSplit counts only together with FreezePanes; without that, the state is Split
    // whatever else is present.
    p.state = !frozen ? PaneState::Split : c.Has("FrozenNoSplit") ? PaneState::Frozen : PaneState::FrozenSplit;
    p.ySplit = c.Split("SplitHorizontal");
    p.xSplit = c.Split("SplitVertical");
    // Without a split in that direction there is no second pane to place, and
    // the writer leaves the element alone: read, it would outlive every change.
    const auto top = p.ySplit != 0 ? c.Index("TopRowBottomPane", model::kMaxRow) : std::nullopt;
    const auto left = p.xSplit != 0 ? c.Index("LeftColumnRightPane", model::kMaxColumn) : std::nullopt;
    // These test whether a value was read, not whether it is nonzero, so a 0 for "outside the
    // sheet" is kept. A coordinate not read comes from the view: TopRowBottomPane 4 and
    // LeftColumnVisible 2, with no vertical split, give row 5, column 3.
    if (top || left) p.topLeft = CellRef{left.value_or(viewTopLeft.column), top.value_or(viewTopLeft.row)};
    p.active = c.PaneNumber("ActivePane", Pane::TopLeft);
    return p;
}

std::optional<std::string> Number(const std::optional<int>& value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

// The empty string stands for an element present without content, which is how Has reads a flag;
// nullopt stands for no flag.
std::optional<std::string> Flag(bool on) { return on ? std::optional<std::string>("") : std::nullopt; }

// Only a state read from a file holds a row or column outside the sheet
// (0), and only to tell it apart: written, a cell is in the sheet.
std::optional<std::string> IndexText(int oneBased) {
    // Row or column 1 is what reading assumes when the element is missing, so it needs no text. 5
    // gives "4".
    return oneBased != 1 ? std::optional<std::string>(std::to_string(oneBased - 1)) : std::nullopt;
}

}  // namespace

SheetState ReadSheetOptions(const Region* options) {
    SheetState state;
    if (!options) return state;
    const Children c(*options, options->element);
    SheetView& view = state.view;

    view.tabSelected = c.Has("Selected");
    const auto visible = c.Text("Visible");
    const std::string_view visibility = visible ? Trimmed(*visible) : std::string_view();
    // Any other text, like a missing element, counts as visible.
    state.visibility = visibility == "SheetHidden"       ? Visibility::Hidden
                       : visibility == "SheetVeryHidden" ? Visibility::VeryHidden
                                                         : Visibility::Visible;

    view.mode = c.Has("ShowPageBreakZoom") ? ViewMode::PageBreakPreview : ViewMode::Normal;
    view.zoomNormal = c.Zoom("Zoom");
    view.zoomPageBreak = c.Zoom("PageBreakZoom");
    view.zoomPageLayout = c.Zoom("PageLayoutZoom");
    const auto current = view.mode == ViewMode::Normal ? view.zoomNormal : view.zoomPageBreak;
    // The zoom in effect is that of the current mode: Zoom 85 and PageBreakZoom 60 with
    // ShowPageBreakZoom give 60. A stored 0 stays in its own field but is not taken as the zoom in
    // effect.
    if (current && *current != 0) view.zoom = current;

    view.topLeft = {c.Index("LeftColumnVisible", model::kMaxColumn).value_or(1),
                    c.Index("TopRowVisible", model::kMaxRow).value_or(1)};
    // Needs view.topLeft already set, since the panes borrow the missing coordinate from it.
    view.panes = ReadPanes(c, view.topLeft);
    if (const Element* panes = options->element.Child("Panes"))
        for (const Element& pane : panes->children)
            if (pane.local == "Pane" && pane.ns == options->element.ns) view.selections.push_back(ReadPane(*options, pane));
    return state;
}

std::vector<NamedState> OptionStates(const SheetState& state) {
    const SheetView& v = state.view;
    const bool normal = v.mode == ViewMode::Normal;
    const bool pageBreak = v.mode == ViewMode::PageBreakPreview;
    const model::Panes* p = v.panes ? &*v.panes : nullptr;
    const bool rows = p && p->ySplit != 0;
    const bool columns = p && p->xSplit != 0;
    // The current mode's element takes its value from zoom, the other modes' elements from their
    // own stored fields, so a changed zoom affects one element only. In normal mode with zoom 120
    // and zoomPageBreak 60, Zoom is "120" and PageBreakZoom "60". Page break preview without a
    // zoom gives "100".
    return {
        {"ShowPageBreakZoom", Flag(pageBreak)},
        {"Zoom", Number(normal ? v.zoom : v.zoomNormal)},
        {"PageBreakZoom", pageBreak ? Number(v.zoom.value_or(100)) : Number(v.zoomPageBreak)},
        {"PageLayoutZoom", Number(v.zoomPageLayout)},
        {"Selected", Flag(v.tabSelected)},
        {"Visible", state.visibility == Visibility::Hidden       ? std::optional<std::string>("SheetHidden")
                    : state.visibility == Visibility::VeryHidden ? std::optional<std::string>("SheetVeryHidden")
                                                                 : std::nullopt},
        {"TopRowVisible", IndexText(v.topLeft.row)},
        {"LeftColumnVisible", IndexText(v.topLeft.column)},
        {"FreezePanes", Flag(p && p->state != PaneState::Split)},
        {"FrozenNoSplit", Flag(p && p->state == PaneState::Frozen)},
        {"SplitHorizontal", rows ? std::optional<std::string>(FormatNumber(p->ySplit)) : std::nullopt},
        {"TopRowBottomPane", rows && p->topLeft ? std::optional<std::string>(std::to_string(p->topLeft->row - 1))
                                                : std::nullopt},
        {"SplitVertical", columns ? std::optional<std::string>(FormatNumber(p->xSplit)) : std::nullopt},
        {"LeftColumnRightPane", columns && p->topLeft
                                    ? std::optional<std::string>(std::to_string(p->topLeft->column - 1))
                                    : std::nullopt},
        {"ActivePane", p ? Number(static_cast<int>(p->active)) : std::nullopt},
    };
}

std::vector<std::vector<NamedState>> PaneStates(const SheetView& view) {
    std::vector<std::vector<NamedState>> panes;
    for (const model::Selection& s : view.selections) {
        std::vector<NamedState> states = {
            {"Number", std::to_string(static_cast<int>(s.pane))},
            {"ActiveRow", IndexText(s.activeCell.row)},
            {"ActiveCol", IndexText(s.activeCell.column)},
        };
        if (!s.ranges.empty()) {
            // An active cell in row 3, column 2 that is the whole selection gives ActiveRow "2",
            // ActiveCol "1" and a RangeSelection of nullopt, because ReadPane rebuilds that range
            // from the cell.
            const bool justTheCell = s.ranges.size() == 1 && s.ranges[0] == model::CellRange{s.activeCell, s.activeCell};
            states.push_back({"RangeSelection", justTheCell ? std::nullopt
                                                            : std::optional<std::string>(FormatR1C1Ranges(s.ranges))});
        }
        panes.push_back(std::move(states));
    }
    return panes;
}

}  // namespace engine::spreadsheetml
