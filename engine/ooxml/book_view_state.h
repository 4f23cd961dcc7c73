#pragma once
// What Excel does to the workbook's first window when a sheet is activated:
// the active tab, the one selected tab (a group is ungrouped) and the first
// tab shown. Other windows (workbook views 1..n) are left as they are.
#include <cstddef>
#include <vector>

#include "engine/ooxml/workbook_document.h"

namespace engine::ooxml {

// The position (0-based, among all sheets) of the first window's active sheet.
std::size_t ActiveTab(const WorkbookPart& workbook);
// Makes the sheet at `index` the active one of the first window.
void ActivateTab(WorkbookPart& workbook, std::vector<Sheet>& sheets, std::size_t index);
// Excel never shows a hidden sheet as the active one: if the active sheet
// is hidden or very hidden, the first visible sheet is activated instead.
void KeepActiveTabVisible(WorkbookPart& workbook, std::vector<Sheet>& sheets);

}  // namespace engine::ooxml
