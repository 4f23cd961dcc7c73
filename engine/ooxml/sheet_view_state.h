#pragma once
// What Excel's window does to one sheet's view, on the view elements of a
// sheet part: scrolling (per pane), selecting A1, the view mode and the zoom
// with its per-view remembered values. Each setter changes an attribute only
// when its meaning changes, and writes it as Excel does: defaults omitted.
#include "engine/ooxml/sheet_part.h"

namespace engine::ooxml {

enum class ViewMode { Normal = 1, PageBreakPreview = 2, PageLayout = 3 };

// The top row / left column of the scrollable area: with frozen panes that
// of the pane below / right of the frozen ones, otherwise the upper-left pane.
int ScrollRow(const SheetView& view);
int ScrollColumn(const SheetView& view);
void SetScrollRow(SheetView& view, int row);        // 1..1048576
void SetScrollColumn(SheetView& view, int column);  // 1..16384

// The active pane's selection becomes the single cell A1.
void SelectA1(SheetView& view);

ViewMode Mode(const SheetView& view);
void SetMode(SheetView& view, ViewMode mode);

int Zoom(const SheetView& view);
// Sets the current zoom and, on worksheets, the current view's remembered one.
void SetZoom(SheetView& view, int zoom, SheetKind kind);

bool TabSelected(const SheetView& view);
void SetTabSelected(SheetView& view, bool selected);

}  // namespace engine::ooxml
