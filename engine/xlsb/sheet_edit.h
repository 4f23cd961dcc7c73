#pragma once
// The edit of a sheet part's beginning that writes a sheet's views as the
// model now has them: changed fields rewritten in place, changed selections
// re-encoded, missing records, views and views blocks inserted where the
// record grammar puts them.
#include <optional>

#include "engine/model/workbook_views.h"
#include "engine/ooxml/edits.h"
#include "engine/xlsb/sheet_part.h"

namespace engine::xlsb {

// The sheet's views as the part holds them, one per window.
model::Sheet SheetModel(const SheetPart& part, std::size_t windows);

// Nothing when no view of the sheet changed.
std::optional<ooxml::PrefixEdit> SheetPartEdit(const SheetPart& part, const model::Sheet& before,
                                               const model::Sheet& after);

}  // namespace engine::xlsb
