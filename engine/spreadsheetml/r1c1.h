#pragma once
// Selected ranges as this format writes them: absolute R1C1 references
// ("R2C3", "R1C1:R2C2"), whole rows ("R3", "R1:R4") and whole columns
// ("C2", "C1:C3"), several joined by commas.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/workbook_views.h"

namespace engine::spreadsheetml {

// nullopt for anything else: relative references ("R[1]C"), blanks, cells
// beyond the sheet.
std::optional<std::vector<model::CellRange>> ParseR1C1Ranges(std::string_view text);

std::string FormatR1C1Ranges(const std::vector<model::CellRange>& ranges);

}  // namespace engine::spreadsheetml
