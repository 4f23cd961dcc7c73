#pragma once
// The view elements of an OOXML workbook read into the format-neutral model,
// and the model's changes written back onto them: an attribute is touched
// only where its model value changed, and written as Excel writes it
// (defaults left out).
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/ooxml/sheet_part.h"
#include "engine/ooxml/workbook_part.h"

namespace engine::ooxml {

struct Sheet {
    SheetEntry entry;  // name, visibility
    SheetPart part;    // kind, views
};

model::SheetView ReadSheetView(const SheetView& view);
void WriteSheetView(const model::SheetView& before, const model::SheetView& after, SheetView& view);

// One model window per workbookView; a sheet's view of window w is its
// first sheetView with that workbookViewId.
model::WorkbookViews ReadViews(const WorkbookPart& workbook, const std::vector<Sheet>& sheets);
void WriteViews(const model::WorkbookViews& before, const model::WorkbookViews& after, WorkbookPart& workbook,
                std::vector<Sheet>& sheets);

}  // namespace engine::ooxml
