/*
 * Checks how button states map to run options, with one button, several or none set in a group,
 * and that the defaults of both structs agree.
 */
#include "normalise/run_options.h"

#include <gtest/gtest.h>

namespace normalise {
namespace {

TEST(RunOptionsFromButtons, ChainsAndGroupsWithNothingSelected) {
    struct Case {
        OptionButtons buttons;
        RunOptions expected;
    };
    // The button values follow the order of the fields: Sheet1, A11, Book1, Book2, Book3, Zoom1,
    // Zoom3.
    const Case cases[] = {
        {{}, {SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Zoom100, "z"}},
        {{false, false, false, false, false, false, false},
         {SheetChoice::Unchanged, CellChoice::Unchanged, ViewChoice::Unchanged, ZoomChoice::Unchanged, "z"}},
        {{true, true, false, true, false, false, true},
         {SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::PageBreakPreview, ZoomChoice::Specified, "z"}},
        {{true, true, false, false, true, false, false},
         {SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::PageLayout, ZoomChoice::Unchanged, "z"}},
        // Two selected in one group: the earlier in the chain wins.
        {{true, true, false, true, true, true, true},
         {SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::PageBreakPreview, ZoomChoice::Zoom100, "z"}},
    };
    // The text is expected back in each row, even where the zoom is not Specified.
    for (const auto& c : cases) EXPECT_EQ(RunOptionsFromButtons(c.buttons, "z"), c.expected);
}

// The two sets of defaults are written separately, so changing one without the other fails here.
TEST(RunOptions, DesignDefaults) {
    EXPECT_EQ(RunOptions{}, RunOptionsFromButtons(OptionButtons{}, ""));
}

}  // namespace
}  // namespace normalise
