/*
 * Translates between the raw payloads of view records and the model's SheetView, Panes and
 * Selection. A payload must first pass its Check function, as the Read functions take fields at
 * fixed offsets without testing lengths. For a save, the Patch functions compare the model before
 * and after and overwrite the differing fields in a copy of the payload, while NewSheetView,
 * NewChartView, NewPane and EncodeSelection build one from zero bytes. Rows and columns are
 * 0-based in records and 1-based in the model, so they pass through OneBased or ZeroBased.
 */
#include "engine/xlsb/view_records.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/little_endian.h"
#include "engine/xlsb/error.h"

namespace engine::xlsb {

namespace {

// BrtBeginWsView
constexpr std::size_t kFlags = 0, kXlView = 2, kRwTop = 6, kColLeft = 10, kIcvHdr = 14, kWScale = 18,
                      kWScaleNormal = 20, kWScaleSLV = 22, kWScalePLV = 24, kIWbkView = 26;
constexpr std::uint32_t kSelected = 0x0040;
// The flags Excel gives a new worksheet view: grid, headers, zeros, outline
// symbols, default grid colour, ruler.
constexpr std::uint32_t kNewViewFlags = 0x039C;
constexpr std::uint32_t kDefaultGridColour = 64;
// BrtBeginCsView
constexpr std::size_t kCsFlags = 0, kCsScale = 2, kCsWbkView = 6;
constexpr std::uint32_t kCsSelected = 0x0001;
// BrtPane
constexpr std::size_t kXSplit = 0, kYSplit = 8, kPaneRwTop = 16, kPaneColLeft = 20, kPnnAct = 24, kPaneFlags = 28;
constexpr std::uint32_t kFrozen = 0x01, kFrozenNoSplit = 0x02;

// 0-based as stored ↔ 1-based in the model.
int OneBased(std::uint32_t stored) { return stored >= INT_MAX ? INT_MAX : static_cast<int>(stored) + 1; }
// Index 5 is stored as 4, and anything below 1 as 0. OneBased caps at INT_MAX, so an oversized
// stored index stays intact only because the Patch functions skip unchanged indexes.
std::uint32_t ZeroBased(int index) { return index < 1 ? 0 : static_cast<std::uint32_t>(index - 1); }

// absent stands in for an unset zoom, and the clamp keeps the value within 16 bits: 70000 becomes
// 65535, -5 becomes 0.
std::uint32_t Zoom(std::optional<int> zoom, int absent) {
    return static_cast<std::uint32_t>(std::clamp(zoom.value_or(absent), 0, 0xFFFF));
}

model::ViewMode ModeOf(std::uint32_t xlView) {
    switch (xlView) {
        case 1: return model::ViewMode::PageBreakPreview;
        case 2: return model::ViewMode::PageLayout;
        default: return model::ViewMode::Normal;  // Excel opens an unknown view as normal
    }
}
// Inverse of ModeOf for the three known modes, which needs the enum values to be one above the
// stored ones: PageLayout must be 3 to be stored as 2.
std::uint32_t StoredMode(model::ViewMode mode) { return static_cast<std::uint32_t>(mode) - 1; }

// The enum values must equal the stored numbers 0 to 3; a larger number falls back to TopLeft
// instead of being cast to a value with no enumerator.
model::Pane PaneOf(std::uint32_t pnn) { return pnn <= 3 ? static_cast<model::Pane>(pnn) : model::Pane::TopLeft; }

// Pairs with ReadPane: both bits mean Frozen, kFrozen alone FrozenSplit. ReadPane takes
// kFrozenNoSplit without kFrozen as Split.
std::uint32_t PaneStateBits(model::PaneState state) {
    switch (state) {
        case model::PaneState::Frozen: return kFrozen | kFrozenNoSplit;
        case model::PaneState::FrozenSplit: return kFrozen;
        case model::PaneState::Split: return 0;
    }
    return 0;
}

// Sets a minimum only; a longer payload passes, and the Patch functions carry its extra bytes
// along.
void Short(std::string_view payload, std::size_t size, const char* what) {
    if (payload.size() < size) throw Error(std::string(what) + "のレコードが短すぎます");
}

}  // namespace

std::uint32_t CheckSheetView(std::string_view p) {
    Short(p, kSheetViewSize, "シートのビュー");
    return Get32(p, kIWbkView);
}

std::uint32_t CheckChartView(std::string_view p) {
    Short(p, kChartViewSize, "グラフシートのビュー");
    return Get32(p, kCsWbkView);
}

void CheckPane(std::string_view p) {
    Short(p, kPaneSize, "ウィンドウ枠");
    // A split that is NaN or infinite has no position; a NaN one never even
    // equals itself, so every save would see a change to write.
    if (!std::isfinite(GetDouble(p, kXSplit)) || !std::isfinite(GetDouble(p, kYSplit)))
        throw Error("ウィンドウ枠の分割位置が数値ではありません");
}

void CheckSelection(std::string_view p) {
    Short(p, kSelectionFixed, "選択範囲");
    // Dividing the remaining length avoids overflow in count * kRangeSize. A 52-byte payload has
    // room for (52 - 20) / 16 = 2 ranges, so a count of 3 is refused. The size check above keeps
    // the subtraction from wrapping.
    if (Get32(p, 16) > (p.size() - kSelectionFixed) / kRangeSize)
        throw Error("選択範囲の数がレコードの長さを越えています");
}

model::Panes ReadPane(std::string_view p) {
    model::Panes panes;
    const std::uint32_t flags = Get8(p, kPaneFlags);
    panes.state = !(flags & kFrozen)            ? model::PaneState::Split
                  : (flags & kFrozenNoSplit)    ? model::PaneState::Frozen
                                                : model::PaneState::FrozenSplit;
    panes.xSplit = GetDouble(p, kXSplit);
    panes.ySplit = GetDouble(p, kYSplit);
    panes.topLeft = model::CellRef{OneBased(Get32(p, kPaneColLeft)), OneBased(Get32(p, kPaneRwTop))};
    panes.active = PaneOf(Get32(p, kPnnAct));
    return panes;
}

model::Selection ReadSelection(std::string_view p) {
    model::Selection s;
    s.pane = PaneOf(Get32(p, 0));
    s.activeCell = {OneBased(Get32(p, 8)), OneBased(Get32(p, 4))};
    s.activeRange = Get32(p, 12);
    s.ranges.clear();
    const std::uint32_t count = Get32(p, 16);
    // CheckSelection must have bounded count. A range is stored as first row, last row, first
    // column, last column: 1, 3, 0, 2 becomes first {1, 2} and last {3, 4}, column before row.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = kSelectionFixed + std::size_t{i} * kRangeSize;
        s.ranges.push_back({{OneBased(Get32(p, at + 8)), OneBased(Get32(p, at))},
                            {OneBased(Get32(p, at + 12)), OneBased(Get32(p, at + 4))}});
    }
    return s;
}

model::SheetView ReadSheetView(std::string_view p, std::optional<std::string_view> pane,
                               const std::vector<std::string_view>& selections) {
    model::SheetView v;
    v.tabSelected = Get16(p, kFlags) & kSelected;
    v.mode = ModeOf(Get32(p, kXlView));
    v.topLeft = {OneBased(Get32(p, kColLeft)), OneBased(Get32(p, kRwTop))};
    // A stored 0 leaves the model's default zoom, whereas the three zooms below take 0 as it is.
    if (const std::uint32_t scale = Get16(p, kWScale)) v.zoom = static_cast<int>(scale);
    v.zoomNormal = static_cast<int>(Get16(p, kWScaleNormal));
    v.zoomPageBreak = static_cast<int>(Get16(p, kWScaleSLV));
    v.zoomPageLayout = static_cast<int>(Get16(p, kWScalePLV));
    if (pane) v.panes = ReadPane(*pane);
    for (const std::string_view s : selections) v.selections.push_back(ReadSelection(s));
    return v;
}

model::SheetView ReadChartView(std::string_view p) {
    model::SheetView v;
    v.tabSelected = Get16(p, kCsFlags) & kCsSelected;
    // This scale has 32 bits, so it is capped before the cast, where a larger value would not fit
    // an int.
    if (const std::uint32_t scale = Get32(p, kCsScale)) v.zoom = static_cast<int>(std::min<std::uint32_t>(scale, INT_MAX));
    return v;
}

// a is the model as read, b as wanted. Comparing those two, not the payload, keeps stored values
// the model cannot express: an xlView of 7 reads as Normal and stays 7 until the mode changes.
std::string PatchSheetView(std::string_view payload, const model::SheetView& a, const model::SheetView& b) {
    std::string p(payload);
    if (a.tabSelected != b.tabSelected)
        Set16(p, kFlags, (Get16(p, kFlags) & ~kSelected) | (b.tabSelected ? kSelected : 0));
    if (a.mode != b.mode) Set32(p, kXlView, StoredMode(b.mode));
    if (a.topLeft.row != b.topLeft.row) Set32(p, kRwTop, ZeroBased(b.topLeft.row));
    if (a.topLeft.column != b.topLeft.column) Set32(p, kColLeft, ZeroBased(b.topLeft.column));
    if (a.zoom != b.zoom) Set16(p, kWScale, Zoom(b.zoom, 100));
    if (a.zoomNormal != b.zoomNormal) Set16(p, kWScaleNormal, Zoom(b.zoomNormal, 0));
    if (a.zoomPageBreak != b.zoomPageBreak) Set16(p, kWScaleSLV, Zoom(b.zoomPageBreak, 0));
    if (a.zoomPageLayout != b.zoomPageLayout) Set16(p, kWScalePLV, Zoom(b.zoomPageLayout, 0));
    return p;
}

std::string PatchChartView(std::string_view payload, const model::SheetView& a, const model::SheetView& b) {
    std::string p(payload);
    if (a.tabSelected != b.tabSelected)
        Set16(p, kCsFlags, (Get16(p, kCsFlags) & ~kCsSelected) | (b.tabSelected ? kCsSelected : 0));
    if (a.zoom != b.zoom) Set32(p, kCsScale, Zoom(b.zoom, 100));
    return p;
}

std::string PatchPane(std::string_view payload, const model::Panes& a, const model::Panes& b) {
    std::string p(payload);
    if (a.xSplit != b.xSplit) SetDouble(p, kXSplit, b.xSplit);
    if (a.ySplit != b.ySplit) SetDouble(p, kYSplit, b.ySplit);
    // Without a wanted corner the stored one stays. Row and column are compared apart, so moving
    // one leaves the other's bytes alone.
    if (a.topLeft != b.topLeft && b.topLeft) {
        if (!a.topLeft || a.topLeft->row != b.topLeft->row) Set32(p, kPaneRwTop, ZeroBased(b.topLeft->row));
        if (!a.topLeft || a.topLeft->column != b.topLeft->column) Set32(p, kPaneColLeft, ZeroBased(b.topLeft->column));
    }
    if (a.active != b.active) Set32(p, kPnnAct, static_cast<std::uint32_t>(b.active));
    // Only the two state bits are replaced: 0x05, read as FrozenSplit, becomes 0x04 when changed
    // to Split.
    if (a.state != b.state)
        Set8(p, kPaneFlags, (Get8(p, kPaneFlags) & ~(kFrozen | kFrozenNoSplit)) | PaneStateBits(b.state));
    return p;
}

std::string NewSheetView(const model::SheetView& v, std::uint32_t window) {
    std::string p(kSheetViewSize, '\0');
    Set16(p, kFlags, kNewViewFlags | (v.tabSelected ? kSelected : 0));
    Set32(p, kXlView, StoredMode(v.mode));
    Set32(p, kRwTop, ZeroBased(v.topLeft.row));
    Set32(p, kColLeft, ZeroBased(v.topLeft.column));
    Set8(p, kIcvHdr, kDefaultGridColour);
    Set16(p, kWScale, Zoom(v.zoom, 100));
    Set16(p, kWScaleNormal, Zoom(v.zoomNormal, 0));
    Set16(p, kWScaleSLV, Zoom(v.zoomPageBreak, 0));
    Set16(p, kWScalePLV, Zoom(v.zoomPageLayout, 0));
    Set32(p, kIWbkView, window);
    return p;
}

std::string NewChartView(const model::SheetView& v, std::uint32_t window) {
    std::string p(kChartViewSize, '\0');
    Set16(p, kCsFlags, v.tabSelected ? kCsSelected : 0);
    Set32(p, kCsScale, Zoom(v.zoom, 100));
    Set32(p, kCsWbkView, window);
    return p;
}

std::string NewPane(const model::Panes& panes, const model::CellRef& viewTopLeft) {
    std::string p(kPaneSize, '\0');
    SetDouble(p, kXSplit, panes.xSplit);
    SetDouble(p, kYSplit, panes.ySplit);
    // The view's own corner serves when the pane has none. For a frozen pane the split sizes are
    // cell counts to step over: from A1 with xSplit 2 and ySplit 1 the corner is C2, stored as
    // column 2, row 1. The clamp comes before the cast because a double outside int's range cannot
    // be converted.
    model::CellRef topLeft = viewTopLeft;
    if (panes.topLeft) {
        topLeft = *panes.topLeft;
    } else if (panes.state != model::PaneState::Split) {
        // Frozen: the first cell below and right of the frozen ones.
        topLeft.column += static_cast<int>(std::clamp(panes.xSplit, 0.0, double{model::kMaxColumn}));
        topLeft.row += static_cast<int>(std::clamp(panes.ySplit, 0.0, double{model::kMaxRow}));
    }
    Set32(p, kPaneRwTop, ZeroBased(topLeft.row));
    Set32(p, kPaneColLeft, ZeroBased(topLeft.column));
    Set32(p, kPnnAct, static_cast<std::uint32_t>(panes.active));
    Set8(p, kPaneFlags, PaneStateBits(panes.state));
    return p;
}

std::string EncodeSelection(const model::Selection& s) {
    std::vector<model::CellRange> ranges = s.ranges;
    // With no ranges given, the active cell becomes the single range, which also keeps
    // ranges.size() - 1 below from wrapping.
    if (ranges.empty()) ranges.push_back({s.activeCell, s.activeCell});
    std::string p(kSelectionFixed + ranges.size() * kRangeSize, '\0');
    Set32(p, 0, static_cast<std::uint32_t>(s.pane));
    Set32(p, 4, ZeroBased(s.activeCell.row));
    Set32(p, 8, ZeroBased(s.activeCell.column));
    // An activeRange past the end is pulled back to the last range, so 5 with two ranges is stored
    // as 1.
    Set32(p, 12, static_cast<std::uint32_t>(std::min<std::size_t>(s.activeRange, ranges.size() - 1)));
    Set32(p, 16, static_cast<std::uint32_t>(ranges.size()));
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::size_t at = kSelectionFixed + i * kRangeSize;
        Set32(p, at, ZeroBased(ranges[i].first.row));
        Set32(p, at + 4, ZeroBased(ranges[i].last.row));
        Set32(p, at + 8, ZeroBased(ranges[i].first.column));
        Set32(p, at + 12, ZeroBased(ranges[i].last.column));
    }
    return p;
}

}  // namespace engine::xlsb
