/*
 * Range checks for stored tabs, cells and zooms; cell and zoom limits are themselves in range.
 */
#include "engine/model/stored_values.h"

namespace engine::model {

bool IsStoredTab(std::size_t tab, const WorkbookViews& book) { return tab < book.sheets.size(); }

bool InSheet(const CellRef& cell) {
    return cell.column >= 1 && cell.column <= kMaxColumn && cell.row >= 1 && cell.row <= kMaxRow;
}

// One bad coordinate discards both, and the fallback relies on a default CellRef being A1.
CellRef ShownCell(const CellRef& cell) { return InSheet(cell) ? cell : CellRef{}; }

bool IsZoom(int zoom) { return zoom >= kMinZoom && zoom <= kMaxZoom; }

bool IsStoredZoom(const std::optional<int>& zoom) { return !zoom || IsZoom(*zoom); }

bool IsStoredRememberedZoom(const std::optional<int>& zoom) { return !zoom || *zoom == 0 || IsZoom(*zoom); }

}  // namespace engine::model
