#include "engine/xlsb/view_records.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/xlsb/bytes.h"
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
std::uint32_t ZeroBased(int index) { return index < 1 ? 0 : static_cast<std::uint32_t>(index - 1); }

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
std::uint32_t StoredMode(model::ViewMode mode) { return static_cast<std::uint32_t>(mode) - 1; }

model::Pane PaneOf(std::uint32_t pnn) { return pnn <= 3 ? static_cast<model::Pane>(pnn) : model::Pane::TopLeft; }

std::uint32_t PaneStateBits(model::PaneState state) {
    switch (state) {
        case model::PaneState::Frozen: return kFrozen | kFrozenNoSplit;
        case model::PaneState::FrozenSplit: return kFrozen;
        case model::PaneState::Split: return 0;
    }
    return 0;
}

void Short(std::string_view payload, std::size_t size, const char* what) {
    if (payload.size() < size) throw Error(std::string(what) + "のレコードが短すぎます");
}

}  // namespace

std::uint32_t CheckSheetView(std::string_view p) {
    Short(p, kSheetViewSize, "シートのビュー");
    return GetU32(p, kIWbkView);
}

std::uint32_t CheckChartView(std::string_view p) {
    Short(p, kChartViewSize, "グラフシートのビュー");
    return GetU32(p, kCsWbkView);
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
    if (GetU32(p, 16) > (p.size() - kSelectionFixed) / kRangeSize)
        throw Error("選択範囲の数がレコードの長さを越えています");
}

model::Panes ReadPane(std::string_view p) {
    model::Panes panes;
    const std::uint32_t flags = GetU8(p, kPaneFlags);
    panes.state = !(flags & kFrozen)            ? model::PaneState::Split
                  : (flags & kFrozenNoSplit)    ? model::PaneState::Frozen
                                                : model::PaneState::FrozenSplit;
    panes.xSplit = GetDouble(p, kXSplit);
    panes.ySplit = GetDouble(p, kYSplit);
    panes.topLeft = model::CellRef{OneBased(GetU32(p, kPaneColLeft)), OneBased(GetU32(p, kPaneRwTop))};
    panes.active = PaneOf(GetU32(p, kPnnAct));
    return panes;
}

model::Selection ReadSelection(std::string_view p) {
    model::Selection s;
    s.pane = PaneOf(GetU32(p, 0));
    s.activeCell = {OneBased(GetU32(p, 8)), OneBased(GetU32(p, 4))};
    s.activeRange = GetU32(p, 12);
    s.ranges.clear();
    const std::uint32_t count = GetU32(p, 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = kSelectionFixed + std::size_t{i} * kRangeSize;
        s.ranges.push_back({{OneBased(GetU32(p, at + 8)), OneBased(GetU32(p, at))},
                            {OneBased(GetU32(p, at + 12)), OneBased(GetU32(p, at + 4))}});
    }
    return s;
}

model::SheetView ReadSheetView(std::string_view p, std::optional<std::string_view> pane,
                               const std::vector<std::string_view>& selections) {
    model::SheetView v;
    v.tabSelected = GetU16(p, kFlags) & kSelected;
    v.mode = ModeOf(GetU32(p, kXlView));
    v.topLeft = {OneBased(GetU32(p, kColLeft)), OneBased(GetU32(p, kRwTop))};
    if (const std::uint32_t scale = GetU16(p, kWScale)) v.zoom = static_cast<int>(scale);
    v.zoomNormal = static_cast<int>(GetU16(p, kWScaleNormal));
    v.zoomPageBreak = static_cast<int>(GetU16(p, kWScaleSLV));
    v.zoomPageLayout = static_cast<int>(GetU16(p, kWScalePLV));
    if (pane) v.panes = ReadPane(*pane);
    for (const std::string_view s : selections) v.selections.push_back(ReadSelection(s));
    return v;
}

model::SheetView ReadChartView(std::string_view p) {
    model::SheetView v;
    v.tabSelected = GetU16(p, kCsFlags) & kCsSelected;
    if (const std::uint32_t scale = GetU32(p, kCsScale)) v.zoom = static_cast<int>(std::min<std::uint32_t>(scale, INT_MAX));
    return v;
}

std::string PatchSheetView(std::string_view payload, const model::SheetView& a, const model::SheetView& b) {
    std::string p(payload);
    if (a.tabSelected != b.tabSelected)
        PutU16(p, kFlags, (GetU16(p, kFlags) & ~kSelected) | (b.tabSelected ? kSelected : 0));
    if (a.mode != b.mode) PutU32(p, kXlView, StoredMode(b.mode));
    if (a.topLeft.row != b.topLeft.row) PutU32(p, kRwTop, ZeroBased(b.topLeft.row));
    if (a.topLeft.column != b.topLeft.column) PutU32(p, kColLeft, ZeroBased(b.topLeft.column));
    if (a.zoom != b.zoom) PutU16(p, kWScale, Zoom(b.zoom, 100));
    if (a.zoomNormal != b.zoomNormal) PutU16(p, kWScaleNormal, Zoom(b.zoomNormal, 0));
    if (a.zoomPageBreak != b.zoomPageBreak) PutU16(p, kWScaleSLV, Zoom(b.zoomPageBreak, 0));
    if (a.zoomPageLayout != b.zoomPageLayout) PutU16(p, kWScalePLV, Zoom(b.zoomPageLayout, 0));
    return p;
}

std::string PatchChartView(std::string_view payload, const model::SheetView& a, const model::SheetView& b) {
    std::string p(payload);
    if (a.tabSelected != b.tabSelected)
        PutU16(p, kCsFlags, (GetU16(p, kCsFlags) & ~kCsSelected) | (b.tabSelected ? kCsSelected : 0));
    if (a.zoom != b.zoom) PutU32(p, kCsScale, Zoom(b.zoom, 100));
    return p;
}

std::string PatchPane(std::string_view payload, const model::Panes& a, const model::Panes& b) {
    std::string p(payload);
    if (a.xSplit != b.xSplit) PutDouble(p, kXSplit, b.xSplit);
    if (a.ySplit != b.ySplit) PutDouble(p, kYSplit, b.ySplit);
    if (a.topLeft != b.topLeft && b.topLeft) {
        if (!a.topLeft || a.topLeft->row != b.topLeft->row) PutU32(p, kPaneRwTop, ZeroBased(b.topLeft->row));
        if (!a.topLeft || a.topLeft->column != b.topLeft->column) PutU32(p, kPaneColLeft, ZeroBased(b.topLeft->column));
    }
    if (a.active != b.active) PutU32(p, kPnnAct, static_cast<std::uint32_t>(b.active));
    if (a.state != b.state)
        PutU8(p, kPaneFlags, (GetU8(p, kPaneFlags) & ~(kFrozen | kFrozenNoSplit)) | PaneStateBits(b.state));
    return p;
}

std::string NewSheetView(const model::SheetView& v, std::uint32_t window) {
    std::string p(kSheetViewSize, '\0');
    PutU16(p, kFlags, kNewViewFlags | (v.tabSelected ? kSelected : 0));
    PutU32(p, kXlView, StoredMode(v.mode));
    PutU32(p, kRwTop, ZeroBased(v.topLeft.row));
    PutU32(p, kColLeft, ZeroBased(v.topLeft.column));
    PutU8(p, kIcvHdr, kDefaultGridColour);
    PutU16(p, kWScale, Zoom(v.zoom, 100));
    PutU16(p, kWScaleNormal, Zoom(v.zoomNormal, 0));
    PutU16(p, kWScaleSLV, Zoom(v.zoomPageBreak, 0));
    PutU16(p, kWScalePLV, Zoom(v.zoomPageLayout, 0));
    PutU32(p, kIWbkView, window);
    return p;
}

std::string NewChartView(const model::SheetView& v, std::uint32_t window) {
    std::string p(kChartViewSize, '\0');
    PutU16(p, kCsFlags, v.tabSelected ? kCsSelected : 0);
    PutU32(p, kCsScale, Zoom(v.zoom, 100));
    PutU32(p, kCsWbkView, window);
    return p;
}

std::string NewPane(const model::Panes& panes, const model::CellRef& viewTopLeft) {
    std::string p(kPaneSize, '\0');
    PutDouble(p, kXSplit, panes.xSplit);
    PutDouble(p, kYSplit, panes.ySplit);
    model::CellRef topLeft = viewTopLeft;
    if (panes.topLeft) {
        topLeft = *panes.topLeft;
    } else if (panes.state != model::PaneState::Split) {
        // Frozen: the first cell below and right of the frozen ones.
        topLeft.column += static_cast<int>(std::clamp(panes.xSplit, 0.0, double{model::kMaxColumn}));
        topLeft.row += static_cast<int>(std::clamp(panes.ySplit, 0.0, double{model::kMaxRow}));
    }
    PutU32(p, kPaneRwTop, ZeroBased(topLeft.row));
    PutU32(p, kPaneColLeft, ZeroBased(topLeft.column));
    PutU32(p, kPnnAct, static_cast<std::uint32_t>(panes.active));
    PutU8(p, kPaneFlags, PaneStateBits(panes.state));
    return p;
}

std::string EncodeSelection(const model::Selection& s) {
    std::vector<model::CellRange> ranges = s.ranges;
    if (ranges.empty()) ranges.push_back({s.activeCell, s.activeCell});
    std::string p(kSelectionFixed + ranges.size() * kRangeSize, '\0');
    PutU32(p, 0, static_cast<std::uint32_t>(s.pane));
    PutU32(p, 4, ZeroBased(s.activeCell.row));
    PutU32(p, 8, ZeroBased(s.activeCell.column));
    PutU32(p, 12, static_cast<std::uint32_t>(std::min<std::size_t>(s.activeRange, ranges.size() - 1)));
    PutU32(p, 16, static_cast<std::uint32_t>(ranges.size()));
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::size_t at = kSelectionFixed + i * kRangeSize;
        PutU32(p, at, ZeroBased(ranges[i].first.row));
        PutU32(p, at + 4, ZeroBased(ranges[i].last.row));
        PutU32(p, at + 8, ZeroBased(ranges[i].first.column));
        PutU32(p, at + 12, ZeroBased(ranges[i].last.column));
    }
    return p;
}

}  // namespace engine::xlsb
