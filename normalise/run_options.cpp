/*
 * Turns the checked state of the option buttons and the zoom box's text into the options of a run.
 */
#include "normalise/run_options.h"

namespace normalise {

RunOptions RunOptionsFromButtons(const OptionButtons& b, std::string zoomText) {
    RunOptions o;
    o.sheet = b.RadioButtonSheet1 ? SheetChoice::FirstSheet : SheetChoice::Unchanged;
    o.cell = b.RadioButtonA11 ? CellChoice::SelectA1 : CellChoice::Unchanged;
    // The order matters when several are set: Book2 and Book3 together give PageBreakPreview,
    // because Book2 is tested first.
    o.view = b.RadioButtonBook1   ? ViewChoice::Normal
             : b.RadioButtonBook2 ? ViewChoice::PageBreakPreview
             : b.RadioButtonBook3 ? ViewChoice::PageLayout
                                  : ViewChoice::Unchanged;
    o.zoom = b.RadioButtonZoom1   ? ZoomChoice::Zoom100
             : b.RadioButtonZoom3 ? ZoomChoice::Specified
                                  : ZoomChoice::Unchanged;
    o.zoomText = std::move(zoomText);
    return o;
}

}  // namespace normalise
