#pragma once
// A worksheet's WorksheetOptions and the model's view of the sheet: read
// into the model, and the element states (element_state.h) a view gives.
#include <array>
#include <string_view>
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/spreadsheetml/element_state.h"
#include "engine/spreadsheetml/layout.h"

namespace engine::spreadsheetml {

struct SheetState {
    model::Visibility visibility = model::Visibility::Visible;
    model::SheetView view;
};

// The view WorksheetOptions holds; the defaults when there is none.
SheetState ReadSheetOptions(const Region* options);

// The children of WorksheetOptions in the order Excel writes them (the
// view elements and those around them, for placing new ones).
extern const std::array<std::string_view, 30> kOptionsOrder;
extern const std::array<std::string_view, 4> kPaneOrder;

// The states of the view elements but Panes, in kOptionsOrder.
std::vector<NamedState> OptionStates(const SheetState& state);
// One list per selection: Number, ActiveRow, ActiveCol, RangeSelection
// (left out when the model kept a selection it cannot express).
std::vector<std::vector<NamedState>> PaneStates(const model::SheetView& view);

}  // namespace engine::spreadsheetml
