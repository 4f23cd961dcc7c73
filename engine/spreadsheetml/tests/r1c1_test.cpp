/*
 * Checks that R1C1 text turns into model ranges and formats back to the same text, and that text
 * outside the accepted form gives no result.
 */
#include "engine/spreadsheetml/r1c1.h"

#include <gtest/gtest.h>

namespace engine::spreadsheetml {
namespace {

using model::CellRange;
using model::kMaxColumn;
using model::kMaxRow;

TEST(R1C1, ParsesCellsRangesWholeRowsAndColumns) {
    const struct {
        const char* text;
        // Ranges hold column before row, the reverse of the text: R2C3 is {3, 2}.
        std::vector<CellRange> expected;
    } cases[] = {
        {"R2C3", {{{3, 2}, {3, 2}}}},
        {"R1C1:R2C2", {{{1, 1}, {2, 2}}}},
        {"R3", {{{1, 3}, {kMaxColumn, 3}}}},
        {"R1:R4", {{{1, 1}, {kMaxColumn, 4}}}},
        {"C2:C3", {{{2, 1}, {3, kMaxRow}}}},
        {"R1C1,R5C2:R6C4,C7", {{{1, 1}, {1, 1}}, {{2, 5}, {4, 6}}, {{7, 1}, {7, kMaxRow}}}},
        {"R1048576C16384", {{{kMaxColumn, kMaxRow}, {kMaxColumn, kMaxRow}}}},
    };
    for (const auto& c : cases) {
        const auto ranges = ParseR1C1Ranges(c.text);
        ASSERT_TRUE(ranges) << c.text;
        EXPECT_EQ(*ranges, c.expected) << c.text;
        // Formatting must restore the short form, so a whole row comes back as R3, not as
        // R3C1:R3C16384.
        EXPECT_EQ(FormatR1C1Ranges(*ranges), c.text);
    }
}

// One bad part refuses the whole text, as with the trailing comma; a trailing blank and lower case
// count as bad too.
TEST(R1C1, RefusesWhatItCannotExpress) {
    for (const char* text : {"", "RC", "R[1]C", "R2C[-1]", "R0C1", "R1048577C1", "R1C16385", "R1C1:C2", "R1C1,",
                             "A1", "R1C1 ", "R99999999999999999999C1", "r1c1"})
        EXPECT_FALSE(ParseR1C1Ranges(text)) << text;
}

}  // namespace
}  // namespace engine::spreadsheetml
