#pragma once
// How Excel reads a view value that a file stores out of its range (a tab
// past the last sheet or below the first, a zoom of 0 or 9999, a cell
// outside the sheet), and whether a value is stored as Excel stores it.
// Adapters keep such a value as the file has it, so that the model knows it
// is not Excel's own form: what Excel reads in its place is the value a
// window shows, and a tidy save writes that value in Excel's form.
#include <cstddef>
#include <optional>

#include "engine/model/workbook_views.h"

namespace engine::model {

// A tab a file stores as no index at all (negative, not a number): out of
// range, like a tab past the last sheet.
inline constexpr std::size_t kTabOutOfRange = static_cast<std::size_t>(-1);
// A cell a file stores as no cell at all (junk, row 0): outside the sheet.
inline constexpr CellRef kCellOutsideSheet{0, 0};
// A zoom a file stores as no number: out of range.
inline constexpr int kZoomOutOfRange = -1;

bool IsStoredTab(std::size_t tab, const WorkbookViews& book);  // a sheet's position

bool InSheet(const CellRef& cell);
// The cell a window shows for a stored one: outside the sheet, A1.
CellRef ShownCell(const CellRef& cell);

inline constexpr int kMinZoom = 10, kMaxZoom = 400;
bool IsZoom(int zoom);  // 10..400
// A current zoom as Excel stores it: absent (100) or 10..400.
bool IsStoredZoom(const std::optional<int>& zoom);
// A remembered zoom as Excel stores it: absent or 0 (never set), or 10..400.
bool IsStoredRememberedZoom(const std::optional<int>& zoom);

}  // namespace engine::model
