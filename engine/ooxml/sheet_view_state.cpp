/*
 * Translates between the attributes of a view's elements and plain values: scroll position,
 * selection, view mode, zoom and tab selection. Getters read the attributes afresh on each call
 * and supply a default for missing or unparsable ones; setters compare with the current state
 * before they write. With frozen panes the scroll position in a frozen direction lives in the
 * pane's topLeftCell instead of the view's, and the zoom of each mode is remembered in an
 * attribute of its own next to zoomScale.
 */
#include "engine/ooxml/sheet_view_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/ooxml/cell_ref.h"

namespace engine::ooxml {

namespace {

bool ParseBool(const std::optional<std::string>& v, bool otherwise) {
    if (!v) return otherwise;
    return *v == "1" || *v == "true";
}

// The whole text must be a number: "12px" and an empty string give nothing.
std::optional<double> ParseNumber(const std::optional<std::string>& v) {
    if (!v) return std::nullopt;
    double d = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
    if (ec != std::errc() || end != v->data() + v->size()) return std::nullopt;
    return d;
}

// Numbers beyond any sheet's size are taken as out of range.
int ParseInt(const std::optional<std::string>& v, int otherwise) {
    const auto d = ParseNumber(v);
    // from_chars accepts "inf" and "nan", which clamping and rounding could not turn into a usable
    // int.
    if (!d || !std::isfinite(*d)) return otherwise;
    return static_cast<int>(std::lround(std::clamp(*d, -1e8, 1e8)));
}

CellRef RefOr(const ViewElement& e, std::string_view name, CellRef otherwise) {
    const auto v = e.Get(name);
    if (!v) return otherwise;
    return ParseCellRef(*v).value_or(otherwise);
}

// sheetView@topLeftCell: written only when not A1, as Excel does.
void SetViewTopLeft(ViewElement& view, CellRef ref) {
    if (RefOr(view, "topLeftCell", {}) == ref) return;
    if (ref == CellRef{}) view.Remove("topLeftCell");
    else view.Set("topLeftCell", FormatCellRef(ref));
}

void SetPaneTopLeft(ViewElement& pane, CellRef ref, CellRef current) {
    // An absent attribute is written even when the cell equals the computed default.
    if (pane.Get("topLeftCell") && current == ref) return;
    pane.Set("topLeftCell", FormatCellRef(ref));
}

struct Frozen {
    int rows = 0, columns = 0;  // counted from sheetView@topLeftCell
};

std::optional<Frozen> FrozenPanes(const SheetView& view) {
    if (!view.pane) return std::nullopt;
    const auto state = view.pane->Get("state");
    // In other states xSplit and ySplit are not counts of rows and columns, so the view scrolls as
    // if it had no panes.
    if (!state || (*state != "frozen" && *state != "frozenSplit")) return std::nullopt;
    return Frozen{std::max(0, ParseInt(view.pane->Get("ySplit"), 0)), std::max(0, ParseInt(view.pane->Get("xSplit"), 0))};
}

// The top-left cell of the scrollable pane of frozen panes.
CellRef PaneTopLeft(const SheetView& view, const Frozen& frozen) {
    const CellRef origin = RefOr(view.view, "topLeftCell", {});
    // With the view at row 5 and 2 frozen rows, rows 5 and 6 are frozen and the scrollable pane
    // starts at row 7 unless the pane says otherwise.
    const CellRef firstFree{std::min(origin.column + frozen.columns, kMaxColumn),
                            std::min(origin.row + frozen.rows, kMaxRow)};
    return RefOr(*view.pane, "topLeftCell", firstFree);
}

// Scrolls one coordinate (row when `rows`) as Excel's window does.
void Scroll(SheetView& view, int to, bool rows) {
    // Replaces one coordinate of a copy, no lower than the floor, and keeps the other.
    const auto set = [rows, to](CellRef ref, int floor) {
        (rows ? ref.row : ref.column) = std::max(to, floor);
        return ref;
    };
    const CellRef origin = RefOr(view.view, "topLeftCell", {});
    const auto frozen = FrozenPanes(view);
    if (!frozen) {
        SetViewTopLeft(view.view, set(origin, 1));
        return;
    }
    const int count = rows ? frozen->rows : frozen->columns;
    const CellRef pane = PaneTopLeft(view, *frozen);
    if (count == 0) {
        // Nothing frozen in this direction: both panes scroll together.
        SetViewTopLeft(view.view, set(origin, 1));
        SetPaneTopLeft(*view.pane, set(pane, 1), pane);
        return;
    }
    // The pane cannot scroll back into the frozen rows or columns: with origin row 1 and 2 frozen
    // rows the floor is 3, so a request for row 1 gives 3.
    const int firstFree = std::min((rows ? origin.row : origin.column) + count, rows ? kMaxRow : kMaxColumn);
    SetPaneTopLeft(*view.pane, set(pane, firstFree), pane);
}

int RememberedDefault(ViewMode mode) { return mode == ViewMode::PageBreakPreview ? 60 : 100; }

std::string_view RememberedAttribute(ViewMode mode) {
    switch (mode) {
        case ViewMode::Normal: return "zoomScaleNormal";
        case ViewMode::PageBreakPreview: return "zoomScaleSheetLayoutView";
        case ViewMode::PageLayout: return "zoomScalePageLayoutView";
    }
    return "zoomScaleNormal";
}

// A view's remembered zoom: kept as written when present, written when it
// differs from what an absent attribute means.
void Remember(ViewElement& view, ViewMode mode, int zoom) {
    const std::string_view name = RememberedAttribute(mode);
    const auto current = view.Get(name);
    // In page break preview with the attribute absent, 60 writes nothing and 85 writes 85.
    if (current ? ParseInt(current, 0) == zoom : zoom == RememberedDefault(mode)) return;
    view.Set(name, std::to_string(zoom));
}

void SetZoomScale(ViewElement& view, int zoom) {
    // A zoomScale already written as 100 is left as it is; it is removed only when the value
    // changes to 100.
    if (ParseInt(view.Get("zoomScale"), 100) == zoom && (view.Get("zoomScale") || zoom == 100)) return;
    if (zoom == 100) view.Remove("zoomScale");
    else view.Set("zoomScale", std::to_string(zoom));
}

}  // namespace

int ScrollRow(const SheetView& view) {
    const auto frozen = FrozenPanes(view);
    // With rows frozen, the scroll position is that of the pane below them. With only columns
    // frozen, the view's own top-left row counts.
    if (frozen && frozen->rows > 0) return PaneTopLeft(view, *frozen).row;
    return RefOr(view.view, "topLeftCell", {}).row;
}

int ScrollColumn(const SheetView& view) {
    const auto frozen = FrozenPanes(view);
    if (frozen && frozen->columns > 0) return PaneTopLeft(view, *frozen).column;
    return RefOr(view.view, "topLeftCell", {}).column;
}

void SetScrollRow(SheetView& view, int row) { Scroll(view, row, true); }
void SetScrollColumn(SheetView& view, int column) { Scroll(view, column, false); }

void SelectA1(SheetView& view) {
    const std::string active = view.pane ? view.pane->Get("activePane").value_or("topLeft") : "topLeft";
    ViewElement* target = nullptr;
    // Selections without a pane attribute belong to the top-left pane.
    for (ViewElement& s : view.selections)
        if (s.Get("pane").value_or("topLeft") == active) {
            target = &s;
            break;
        }
    if (!target) {
        // A missing selection of the top-left pane means A1 (Excel itself
        // writes none for it in split windows); another pane gets one.
        if (active == "topLeft") return;
        ViewElement added;
        if (active != "topLeft") added.Set("pane", active);
        view.selections.push_back(std::move(added));
        target = &view.selections.back();
    }
    const bool isA1 = target->Get("activeCell").value_or("A1") == "A1" &&
                      target->Get("sqref").value_or("A1") == "A1" &&
                      ParseInt(target->Get("activeCellId"), 0) == 0;
    // A selection just added has no attributes beyond the pane yet, so it is filled in even though
    // its defaults already read as A1.
    if (isA1 && target->Present()) return;
    target->Set("activeCell", "A1");
    target->Set("sqref", "A1");
    target->Remove("activeCellId");
}

ViewMode Mode(const SheetView& view) {
    const auto v = view.view.Get("view");
    if (v == "pageBreakPreview") return ViewMode::PageBreakPreview;
    if (v == "pageLayout") return ViewMode::PageLayout;
    return ViewMode::Normal;
}

// From Normal at 85 to page break preview, 85 goes to zoomScaleNormal, and zoomScale becomes 60 if
// nothing is remembered. Going back restores 85 from zoomScaleNormal.
void SetMode(SheetView& view, ViewMode mode) {
    const ViewMode old = Mode(view);
    if (old == mode) return;
    // Excel remembers the zoom of the view it leaves and takes up the one
    // remembered for the view it enters.
    Remember(view.view, old, Zoom(view));
    if (mode == ViewMode::Normal) view.view.Remove("view");
    else view.view.Set("view", mode == ViewMode::PageBreakPreview ? "pageBreakPreview" : "pageLayout");
    const int remembered = ParseInt(view.view.Get(RememberedAttribute(mode)), 0);
    SetZoomScale(view.view, remembered > 0 ? remembered : RememberedDefault(mode));
}

int Zoom(const SheetView& view) {
    const int zoom = ParseInt(view.view.Get("zoomScale"), 100);
    // Zero or a negative value reads as 100.
    return zoom > 0 ? zoom : 100;
}

void SetZoom(SheetView& view, int zoom, SheetKind kind) {
    if (Zoom(view) == zoom) return;
    SetZoomScale(view.view, zoom);
    // A chart sheet's attribute order lists no remembered-zoom attributes, so none is written
    // there.
    if (kind != SheetKind::Chartsheet) Remember(view.view, Mode(view), zoom);
}

bool TabSelected(const SheetView& view) { return ParseBool(view.view.Get("tabSelected"), false); }

void SetTabSelected(SheetView& view, bool selected) {
    if (TabSelected(view) == selected) return;
    if (selected) view.view.Set("tabSelected", "1");
    else view.view.Remove("tabSelected");
}

}  // namespace engine::ooxml
