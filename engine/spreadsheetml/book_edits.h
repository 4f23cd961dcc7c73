#pragma once
// The splices that turn a workbook file's view state from `before` (as
// read) into `after`: only the view elements whose state changed.
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/spreadsheetml/file_bytes.h"
#include "engine/spreadsheetml/layout.h"
#include "engine/spreadsheetml/splice.h"

namespace engine::spreadsheetml {

// Raises Unsupported for what this format cannot hold: another number of
// windows or sheets, renamed sheets, page layout view.
std::vector<Splice> BookEdits(const WorkbookLayout& layout, const model::WorkbookViews& before,
                              const model::WorkbookViews& after, FileBytes& file);

}  // namespace engine::spreadsheetml
