#pragma once
// What Excel does to a workbook's view state when its window is driven:
// activating a sheet (a group is ungrouped), the hidden-sheet rule,
// scrolling per pane, selecting A1, switching the view mode with the zoom
// each mode remembers, and setting the zoom. Each operation changes a value
// only when its meaning changes, so that unchanged files stay unchanged.
#include <cstddef>

#include "engine/model/workbook_views.h"

namespace engine::model {

// The position (0-based, among all sheets) of the first window's active
// sheet; out of range, Excel repairs the file to the first sheet.
std::size_t ActiveTab(const WorkbookViews& book);
// Makes the sheet at `index` the active one of the first window: it alone
// is selected there, and the tab bar shows it.
void ActivateTab(WorkbookViews& book, std::size_t index);
// Excel never shows a hidden sheet as the active one: if the active sheet
// is hidden or very hidden, the first visible sheet is activated instead.
void KeepActiveTabVisible(WorkbookViews& book);

// The view of the first window on a sheet, added with the defaults when
// the file has none.
SheetView& FirstWindowView(Sheet& sheet);

// The top row / left column of the scrollable area: with frozen panes that
// of the pane below / right of the frozen ones, otherwise the upper-left pane.
int ScrollRow(const SheetView& view);
int ScrollColumn(const SheetView& view);
void SetScrollRow(SheetView& view, int row);        // 1..kMaxRow
void SetScrollColumn(SheetView& view, int column);  // 1..kMaxColumn

// The active pane's selection becomes the single cell A1.
void SelectA1(SheetView& view);
bool IsA1(const Selection& selection);

ViewMode Mode(const SheetView& view);
void SetMode(SheetView& view, ViewMode mode);

int Zoom(const SheetView& view);
// Sets the current zoom and, but on chart sheets, the current mode's remembered one.
void SetZoom(SheetView& view, int zoom, SheetKind kind);

void SetTabSelected(SheetView& view, bool selected);

}  // namespace engine::model
