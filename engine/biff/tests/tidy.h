#pragma once
// Test support: the tidy state applied to the model directly (first sheet
// active, every sheet's first-window view at A1, normal, zoom 100), as the
// engine's behaviours will do it.
#include "engine/model/workbook_views.h"

namespace engine::biff::testing {

inline void SelectA1(model::SheetView& v) {
    const model::Pane pane = v.panes ? v.panes->active : model::Pane::TopLeft;
    for (model::Selection& s : v.selections)
        if (s.pane == pane) {
            s = model::Selection{};
            s.pane = pane;
            return;
        }
    v.selections.emplace_back().pane = pane;
}

inline void Tidy(model::WorkbookViews& book) {
    book.windows[0] = {0, 0};
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        model::Sheet& sheet = book.sheets[i];
        if (!sheet.views[0]) sheet.views[0].emplace();
        model::SheetView& v = *sheet.views[0];
        v.tabSelected = i == 0;
        v.zoom = 100;
        if (sheet.kind == model::SheetKind::Chartsheet) continue;
        v.zoomNormal = 100;
        v.mode = model::ViewMode::Normal;
        v.topLeft = {1, 1};
        if (v.panes && v.panes->state != model::PaneState::Split)
            v.panes->topLeft = model::CellRef{1 + static_cast<int>(v.panes->xSplit), 1 + static_cast<int>(v.panes->ySplit)};
        SelectA1(v);
    }
}

}  // namespace engine::biff::testing

namespace engine::biff::testing {

// The model with each value in one spelling of its meaning: no current zoom
// is 100, a remembered zoom never set is 0. A file read back after a save
// may spell a value the other way.
inline model::WorkbookViews Normalised(model::WorkbookViews book) {
    for (model::Sheet& sheet : book.sheets)
        for (auto& view : sheet.views) {
            if (!view) continue;
            view->zoom = view->zoom.value_or(100);
            if (sheet.kind == model::SheetKind::Chartsheet) continue;
            for (std::optional<int>* z : {&view->zoomNormal, &view->zoomPageBreak, &view->zoomPageLayout})
                *z = z->value_or(0);
        }
    return book;
}

}  // namespace engine::biff::testing
