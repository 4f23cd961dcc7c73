#pragma once
// The options of one run: which sheet to leave active, and the cell, view
// and zoom to give every sheet.
#include <string>

namespace normalise {

enum class SheetChoice { FirstSheet, Unchanged };
enum class CellChoice { SelectA1, Unchanged };
enum class ViewChoice { Normal, PageBreakPreview, PageLayout, Unchanged };
enum class ZoomChoice { Zoom100, Unchanged, Specified };

struct RunOptions {
    SheetChoice sheet = SheetChoice::FirstSheet;
    CellChoice cell = CellChoice::SelectA1;
    ViewChoice view = ViewChoice::Normal;
    ZoomChoice zoom = ZoomChoice::Zoom100;
    std::string zoomText;  // the zoom box's text, unaltered; used only for Specified

    friend bool operator==(const RunOptions&, const RunOptions&) = default;
};

// The checked state of the option buttons that decide a run. The four
// "変更しない" buttons are not read: they act only by leaving the others of
// their group unselected.
struct OptionButtons {
    bool RadioButtonSheet1 = true;
    bool RadioButtonA11 = true;
    bool RadioButtonBook1 = true;
    bool RadioButtonBook2 = false;
    bool RadioButtonBook3 = false;
    bool RadioButtonZoom1 = true;
    bool RadioButtonZoom3 = false;
};

// Each group is read by a fixed chain: the first selected button decides,
// and a group with none of its tested buttons selected gives Unchanged.
RunOptions RunOptionsFromButtons(const OptionButtons& buttons, std::string zoomText);

}  // namespace normalise
