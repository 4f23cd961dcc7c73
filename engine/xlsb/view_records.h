#pragma once
// The view records of a sheet part and the model's SheetView: reading them,
// rewriting only the fields that changed (every other byte kept), and new
// records as Excel writes them. Sizes are checked first (Check*), so the
// readers may take any field.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/workbook_views.h"

namespace engine::xlsb {

inline constexpr std::size_t kSheetViewSize = 30;  // BrtBeginWsView
inline constexpr std::size_t kChartViewSize = 10;  // BrtBeginCsView
inline constexpr std::size_t kPaneSize = 29;       // BrtPane
inline constexpr std::size_t kSelectionFixed = 20;  // BrtSel without its ranges
inline constexpr std::size_t kRangeSize = 16;       // RfX

// Each raises xlsb::Error when the payload is too short, its counts run
// past it or a pane's split is not a finite number; the first two return
// iWbkView.
std::uint32_t CheckSheetView(std::string_view payload);
std::uint32_t CheckChartView(std::string_view payload);
void CheckPane(std::string_view payload);
void CheckSelection(std::string_view payload);

model::SheetView ReadSheetView(std::string_view begin, std::optional<std::string_view> pane,
                               const std::vector<std::string_view>& selections);
model::SheetView ReadChartView(std::string_view begin);
model::Panes ReadPane(std::string_view payload);
model::Selection ReadSelection(std::string_view payload);

// The payload with the fields that differ between `before` and `after` set
// to `after`'s values.
std::string PatchSheetView(std::string_view payload, const model::SheetView& before, const model::SheetView& after);
std::string PatchChartView(std::string_view payload, const model::SheetView& before, const model::SheetView& after);
std::string PatchPane(std::string_view payload, const model::Panes& before, const model::Panes& after);

// New payloads.
std::string NewSheetView(const model::SheetView& view, std::uint32_t window);
std::string NewChartView(const model::SheetView& view, std::uint32_t window);
std::string NewPane(const model::Panes& panes, const model::CellRef& viewTopLeft);
std::string EncodeSelection(const model::Selection& selection);

}  // namespace engine::xlsb
