#pragma once
// WINDOW1: one workbook window's active tab, first shown tab and the number
// of selected tabs.
#include <cstdint>
#include <string>

#include "engine/model/workbook_views.h"

namespace engine::biff {

model::Window ReadWindow1(const std::string& payload);
std::uint16_t SelectedTabCount(const std::string& payload);  // ctabSel
// The payload with itabCur, itabFirst and ctabSel replaced; the rest kept.
std::string PatchWindow1(const std::string& payload, const model::Window& window, std::uint16_t selectedTabs);

}  // namespace engine::biff
