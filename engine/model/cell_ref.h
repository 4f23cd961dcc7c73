#pragma once
// A1-style cell references ("B7", "$B$7") and selection ranges ("B2 D12:E14"),
// as XML view attributes hold them and as messages show them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/workbook_views.h"

namespace engine::model {

std::optional<CellRef> ParseCellRef(std::string_view text);
// As ParseCellRef, also for a cell outside the sheet ("XFE1", "A0", "A2000000"),
// each coordinate at most kStoredCellLimit: a value as a file stores it.
inline constexpr int kStoredCellLimit = 1'000'000'000;
std::optional<CellRef> ParseStoredCellRef(std::string_view text);
std::string FormatCellRef(const CellRef& ref);

// A space-separated list of cells and ranges; nullopt if any is unreadable.
std::optional<std::vector<CellRange>> ParseRanges(std::string_view text);
std::string FormatRanges(const std::vector<CellRange>& ranges);

}  // namespace engine::model
