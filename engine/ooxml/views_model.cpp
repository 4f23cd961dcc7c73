/*
 * Translates between the attribute text of view elements and the typed model views, in both
 * directions. On reading, text that does not parse becomes a default or an out-of-range marker. On
 * writing, two model states are compared and an element is touched only where they differ, so odd
 * text that was read but not altered stays as stored. Windows, sheets and selections are paired
 * purely by position, so the vectors must keep their order between ReadViews and WriteViews.
 */
#include "engine/ooxml/views_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/model/cell_ref.h"
#include "engine/model/stored_values.h"

namespace engine::ooxml {

namespace {

using model::CellRange;
using model::CellRef;
using model::FormatCellRef;
using model::FormatRanges;
using model::Pane;
using model::ParseCellRef;
using model::ParseRanges;
using model::PaneState;
using model::ViewMode;

// A number as written, or nullopt: "NaN" and "INF" (an xsd:double's) are no
// position or size, and a NaN would never compare equal to itself.
std::optional<double> ParseNumber(const std::optional<std::string>& v) {
    if (!v) return std::nullopt;
    double d = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
    // The whole text must be consumed, so "12pt", " 12" and an empty string give nullopt.
    // from_chars parses "nan" and "inf" successfully, which is why isfinite is tested as well.
    if (ec != std::errc() || end != v->data() + v->size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Numbers beyond any sheet's size are taken as out of range.
int ParseInt(const std::optional<std::string>& v, int otherwise) {
    const auto d = ParseNumber(v);
    if (!d) return otherwise;
    // Clamped before rounding, because lround on a value beyond long, or the cast beyond int, has
    // no usable result. "1e300" gives 100000000 and "2.5" gives 3, as halves round away from zero.
    return static_cast<int>(std::lround(std::clamp(*d, -1e8, 1e8)));
}

// A zoom as stored; one that is no number, out of range.
std::optional<int> Zoom(const ViewElement& e, std::string_view name) {
    const auto v = e.Get(name);
    // Absent and unreadable stay apart: no attribute is nullopt, while "abc" becomes
    // kZoomOutOfRange.
    if (!v) return std::nullopt;
    return ParseInt(v, model::kZoomOutOfRange);
}

// A sheet's position as stored; one that is negative or no number, out of range.
std::size_t Index(const ViewElement& view, std::string_view name) {
    const auto v = view.Get(name);
    // Absent reads as 0, the same value for which WriteViews removes the attribute.
    if (!v) return 0;
    unsigned long long n = 0;
    const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    // An unsigned parse accepts no minus sign, so "-1" fails in ec, as does a number too large for
    // n; "3x" fails the end test. Numbers from kTabOutOfRange upwards collapse into that one
    // marker.
    return ec == std::errc() && end == v->data() + v->size() && n < model::kTabOutOfRange ? static_cast<std::size_t>(n)
                                                                                          : model::kTabOutOfRange;
}

// One table serves both PaneOf and PaneName, so a name that is read is written back with the same
// spelling.
constexpr std::pair<Pane, std::string_view> kPanes[] = {
    {Pane::BottomRight, "bottomRight"}, {Pane::TopRight, "topRight"}, {Pane::BottomLeft, "bottomLeft"}, {Pane::TopLeft, "topLeft"}};

// An absent name equals no entry and, like an unknown or differently cased one, ends as TopLeft.
Pane PaneOf(const std::optional<std::string>& name) {
    for (const auto& [pane, text] : kPanes)
        if (name == text) return pane;
    return Pane::TopLeft;
}

std::string_view PaneName(Pane pane) {
    for (const auto& [p, text] : kPanes)
        if (p == pane) return text;
    return "topLeft";
}

// A cell as stored; one that is none (junk, outside the sheet), outside the sheet.
CellRef StoredRef(const std::string& text) { return model::ParseStoredCellRef(text).value_or(model::kCellOutsideSheet); }

model::Panes ReadPane(const ViewElement& pane) {
    model::Panes p;
    const auto state = pane.Get("state");
    // An absent or unknown state counts as Split.
    p.state = state == "frozen" ? PaneState::Frozen : state == "frozenSplit" ? PaneState::FrozenSplit : PaneState::Split;
    p.xSplit = ParseNumber(pane.Get("xSplit")).value_or(0);
    p.ySplit = ParseNumber(pane.Get("ySplit")).value_or(0);
    // Stays unset when the attribute is absent; WriteSheetView tests for that before it writes a
    // scroll position.
    if (const auto v = pane.Get("topLeftCell")) p.topLeft = StoredRef(*v);
    p.active = PaneOf(pane.Get("activePane"));
    return p;
}

model::Selection ReadSelection(const ViewElement& s) {
    model::Selection selection;
    selection.pane = PaneOf(s.Get("pane"));
    const auto active = s.Get("activeCell");
    // Three outcomes: absent gives the default cell, readable text the parsed cell, unreadable
    // text nullopt. The last one must survive until the ranges are chosen below, where it empties
    // them; sqref is treated the same way.
    const auto cell = active ? ParseCellRef(*active) : std::optional<CellRef>(CellRef{});
    const auto sqref = s.Get("sqref");
    const auto ranges = sqref ? ParseRanges(*sqref) : std::optional<std::vector<CellRange>>({CellRange{}});
    selection.activeCell = cell.value_or(CellRef{});
    // A negative or unreadable id becomes 0: "-3" gives 0, "2" gives 2.
    selection.activeRange = static_cast<std::size_t>(std::max(0, ParseInt(s.Get("activeCellId"), 0)));
    // What the model cannot express is kept, and never taken for A1.
    if (cell && ranges) selection.ranges = *ranges;
    else selection.ranges.clear();
    return selection;
}

// Rewrites the selection as a whole, so it should be called only for one that changed. The cell
// and the ranges are written even at their default, while the pane and the range index are removed
// at theirs.
void WriteSelection(const model::Selection& s, ViewElement& e) {
    if (s.pane == Pane::TopLeft) e.Remove("pane");
    else e.Set("pane", std::string(PaneName(s.pane)));
    e.Set("activeCell", FormatCellRef(s.activeCell));
    if (s.activeRange == 0) e.Remove("activeCellId");
    else e.Set("activeCellId", std::to_string(s.activeRange));
    e.Set("sqref", FormatRanges(s.ranges));
}

void SetOrRemove(ViewElement& e, std::string_view name, const std::optional<int>& value) {
    if (value) e.Set(name, std::to_string(*value));
    else e.Remove(name);
}

// Not meant for Normal, which would come out as "pageLayout"; WriteSheetView removes the attribute
// in that case and does not call this.
std::string_view ModeName(ViewMode mode) {
    return mode == ViewMode::PageBreakPreview ? "pageBreakPreview" : "pageLayout";
}

}  // namespace

model::SheetView ReadSheetView(const SheetView& v) {
    model::SheetView view;
    const auto selected = v.view.Get("tabSelected");
    // Both spellings of a true xsd:boolean count; anything else, absent included, is false.
    view.tabSelected = selected == "1" || selected == "true";
    const auto mode = v.view.Get("view");
    view.mode = mode == "pageBreakPreview" ? ViewMode::PageBreakPreview
                : mode == "pageLayout"     ? ViewMode::PageLayout
                                           : ViewMode::Normal;
    if (const auto top = v.view.Get("topLeftCell")) view.topLeft = StoredRef(*top);
    if (v.pane) view.panes = ReadPane(*v.pane);
    // File order is kept, since WriteSheetView finds the element of a selection by its index.
    for (const ViewElement& s : v.selections) view.selections.push_back(ReadSelection(s));
    view.zoom = Zoom(v.view, "zoomScale");
    view.zoomNormal = Zoom(v.view, "zoomScaleNormal");
    view.zoomPageBreak = Zoom(v.view, "zoomScaleSheetLayoutView");
    view.zoomPageLayout = Zoom(v.view, "zoomScalePageLayoutView");
    return view;
}

// `v` must hold the elements that `before` was read from, because its own values are not compared.
// If zoomScale is stored as "abc", both states carry the out-of-range marker and the text is left
// alone; only a new zoom replaces it.
void WriteSheetView(const model::SheetView& before, const model::SheetView& after, SheetView& v) {
    ViewElement& e = v.view;
    if (after.tabSelected != before.tabSelected) {
        if (after.tabSelected) e.Set("tabSelected", "1");
        else e.Remove("tabSelected");
    }
    if (after.mode != before.mode) {
        if (after.mode == ViewMode::Normal) e.Remove("view");
        else e.Set("view", std::string(ModeName(after.mode)));
    }
    if (after.topLeft != before.topLeft) {
        if (after.topLeft == CellRef{}) e.Remove("topLeftCell");
        else e.Set("topLeftCell", FormatCellRef(after.topLeft));
    }
    if (after.zoom != before.zoom) SetOrRemove(e, "zoomScale", after.zoom);
    if (after.zoomNormal != before.zoomNormal) SetOrRemove(e, "zoomScaleNormal", after.zoomNormal);
    if (after.zoomPageBreak != before.zoomPageBreak) SetOrRemove(e, "zoomScaleSheetLayoutView", after.zoomPageBreak);
    if (after.zoomPageLayout != before.zoomPageLayout) SetOrRemove(e, "zoomScalePageLayoutView", after.zoomPageLayout);
    // Of the panes only the scroll position of the scrollable pane changes.
    if (v.pane && before.panes && after.panes && after.panes->topLeft != before.panes->topLeft && after.panes->topLeft)
        v.pane->Set("topLeftCell", FormatCellRef(*after.panes->topLeft));
    // An index known both to `before` and to the elements is rewritten if it differs; any other is
    // appended. With one stored selection and two in `after`, index 0 is compared and index 1
    // becomes a new element.
    for (std::size_t i = 0; i < after.selections.size(); ++i) {
        if (i < before.selections.size() && i < v.selections.size()) {
            if (after.selections[i] != before.selections[i]) WriteSelection(after.selections[i], v.selections[i]);
        } else {
            ViewElement added;  // not in the part: written as a new element
            WriteSelection(after.selections[i], added);
            v.selections.push_back(std::move(added));
        }
    }
}

model::WorkbookViews ReadViews(const WorkbookPart& workbook, const std::vector<Sheet>& sheets) {
    model::WorkbookViews book;
    for (const ViewElement& w : workbook.views) book.windows.push_back({Index(w, "activeTab"), Index(w, "firstSheet")});
    for (const Sheet& s : sheets) {
        model::Sheet sheet;
        sheet.name = s.entry.name;
        sheet.kind = s.part.kind;
        sheet.visibility = s.entry.state;
        // Each sheet gets exactly one slot per window, so the index in `views` is the window's
        // number. With two windows and a sheet that has a view only for window 0, the result is
        // that view followed by nullopt.
        for (std::size_t w = 0; w < book.windows.size(); ++w) {
            const SheetView* view = s.part.View(static_cast<unsigned>(w));
            sheet.views.push_back(view ? std::optional(ReadSheetView(*view)) : std::nullopt);
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

void WriteViews(const model::WorkbookViews& before, const model::WorkbookViews& after, WorkbookPart& workbook,
                std::vector<Sheet>& sheets) {
    const auto setIndex = [](ViewElement& e, std::string_view name, std::size_t value) {
        if (value == 0) e.Remove(name);
        else e.Set(name, std::to_string(value));
    };
    // Bounded by the shortest of the three lists, so a window without an element or without an
    // earlier state is passed over.
    for (std::size_t w = 0; w < after.windows.size() && w < before.windows.size() && w < workbook.views.size(); ++w) {
        if (after.windows[w].activeTab != before.windows[w].activeTab)
            setIndex(workbook.views[w], "activeTab", after.windows[w].activeTab);
        if (after.windows[w].firstTab != before.windows[w].firstTab)
            setIndex(workbook.views[w], "firstSheet", after.windows[w].firstTab);
    }
    for (std::size_t i = 0; i < sheets.size() && i < after.sheets.size() && i < before.sheets.size(); ++i) {
        const auto& now = after.sheets[i].views;
        const auto& was = before.sheets[i].views;
        for (std::size_t w = 0; w < now.size() && w < workbook.views.size(); ++w) {
            // A missing view counts as a default one. A slot going from nullopt to an all-default
            // SheetView therefore compares equal, and EnsureView is not called for a sheet that
            // has nothing to write.
            const model::SheetView a = now[w].value_or(model::SheetView{});
            const model::SheetView b = w < was.size() ? was[w].value_or(model::SheetView{}) : model::SheetView{};
            if (a == b) continue;
            WriteSheetView(b, a, sheets[i].part.EnsureView(static_cast<unsigned>(w)));
        }
    }
}

}  // namespace engine::ooxml
