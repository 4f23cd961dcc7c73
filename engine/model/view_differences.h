#pragma once
// What a run changes, or would change, in a workbook's view state, for
// people and programs: the active sheet, and per sheet the cell (selection
// and scroll position), the view and the zoom.
#include <string>
#include <vector>

#include "engine/model/workbook_views.h"

namespace engine::model {

struct ViewDifference {
    std::string sheet;   // empty for the workbook's active sheet
    std::string aspect;  // "active_sheet", "selection", "scroll", "view", "zoom", "other"
    std::string before;
    std::string after;
    friend bool operator==(const ViewDifference&, const ViewDifference&) = default;
};

// The differences of the first window between the two states, in sheet
// order; "other" when they differ in nothing named (such as grouped tabs).
// A value stored out of range is given as stored (a zoom of "0", a cell
// "XFE1"; an active tab out of range as ""), so that it differs from the
// value Excel reads in its place.
std::vector<ViewDifference> ViewDifferences(const WorkbookViews& before,
                                            const WorkbookViews& after);

// What a written file's views (read back) lack of the views that were to be
// written: the named aspects of the first window, and "other" for a sheet's
// grouped tab or visibility, a first tab or a remembered zoom written in
// Excel's form and read back out of range. A stored form that shows the
// same (a pane's top-left cell written out where it was implied) is no
// difference.
std::vector<ViewDifference> SavedDifferences(const WorkbookViews& meant, const WorkbookViews& written);

// "「Sheet1」: ズーム 150 → 100" and the like, in Japanese.
std::string DescribeDifference(const ViewDifference& difference);

}  // namespace engine::model
