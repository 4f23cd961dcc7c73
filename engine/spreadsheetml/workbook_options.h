#pragma once
// The workbook's ExcelWorkbook element and the model's one window.
#include <array>
#include <string_view>
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/spreadsheetml/element_state.h"
#include "engine/spreadsheetml/layout.h"

namespace engine::spreadsheetml {

// ActiveSheet and FirstVisibleSheet (0 when absent).
model::Window ReadWindow(const Region* excelWorkbook);

extern const std::array<std::string_view, 16> kWorkbookOrder;

// ActiveSheet, FirstVisibleSheet: absent when 0, as Excel writes them.
std::vector<NamedState> WindowStates(const model::Window& window);

}  // namespace engine::spreadsheetml
