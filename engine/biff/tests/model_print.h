/*
 * Lets GoogleTest print the view models readably when a comparison fails. It finds the PrintTo
 * overloads by argument-dependent lookup, so they must stay in the namespace of the model types.
 * The workbook overload prints the windows, then each sheet, and hands each view present to the
 * sheet view overload.
 */
#pragma once
// Test support: readable models in failure messages.
#include <ostream>

#include "engine/model/workbook_views.h"

namespace engine::model {

// Prints the row first, though the braces take the column first: CellRef{6, 10} is F10 and prints
// as R10C6.
inline std::ostream& operator<<(std::ostream& o, const CellRef& c) { return o << "R" << c.row << "C" << c.column; }

inline void PrintTo(const SheetView& v, std::ostream* o) {
    *o << "{sel=" << v.tabSelected << " mode=" << static_cast<int>(v.mode) << " top=" << v.topLeft;
    // A missing top-left cell prints as R0C0, which no real cell has, as rows and columns count
    // from 1.
    if (v.panes)
        *o << " panes(" << static_cast<int>(v.panes->state) << " " << v.panes->xSplit << "," << v.panes->ySplit << " "
           << (v.panes->topLeft ? *v.panes->topLeft : CellRef{0, 0}) << " a" << static_cast<int>(v.panes->active) << ")";
    *o << " selections:";
    for (const Selection& s : v.selections) {
        *o << " [p" << static_cast<int>(s.pane) << " " << s.activeCell << " #" << s.activeRange;
        for (const CellRange& r : s.ranges) *o << " " << r.first << ":" << r.last;
        *o << "]";
    }
    // An absent zoom prints as "-", which keeps it apart from a stored 0.
    auto z = [o](const char* n, const std::optional<int>& z) { *o << " " << n << "=" << (z ? std::to_string(*z) : "-"); };
    z("zoom", v.zoom);
    z("normal", v.zoomNormal);
    z("pagebreak", v.zoomPageBreak);
    z("layout", v.zoomPageLayout);
    *o << "}";
}

inline void PrintTo(const WorkbookViews& b, std::ostream* o) {
    for (const Window& w : b.windows) *o << "window(active " << w.activeTab << ", first " << w.firstTab << ") ";
    for (const Sheet& s : b.sheets) {
        *o << "\n  " << s.name << " kind " << static_cast<int>(s.kind) << " vis " << static_cast<int>(s.visibility);
        for (const auto& v : s.views) {
            *o << " ";
            if (v)
                PrintTo(*v, o);
            else
                *o << "(no view)";
        }
    }
}

}  // namespace engine::model
