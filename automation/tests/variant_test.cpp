/*
 * Pins down how a Variant converts to integer, boolean and text, and which contents are refused.
 */
#include "automation/variant.h"

#include <gtest/gtest.h>

#include "automation/error.h"

using automation::Variant;

// Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4 and 99.5 gives 100.
TEST(Variant, ConvertsToIntegerAsAutomationDoes) {
    const std::pair<Variant, std::int32_t> cases[] = {
        {Variant(150), 150},
        {Variant("150"), 150},
        {Variant(" 75 "), 75},
        {Variant("2.5"), 2},   // half to even
        {Variant("3.5"), 4},
        {Variant(99.5), 100},
        {Variant(true), -1},
        {Variant(false), 0},
        {Variant(), 0},
    };
    for (const auto& [v, i] : cases) EXPECT_EQ(v.ToInt(), i) << v.Describe();
}

TEST(Variant, TextThatIsNoNumberIsATypeMismatch) {
    // Some of these begin with a valid number, such as 12 in "12abc"; they fail because the whole
    // text has to be consumed.
    for (const char* text : {"abc", "", "12abc", "0x10", "1,5"}) {
        try {
            (void)Variant(text).ToInt();
            ADD_FAILURE() << "no error for " << text;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.code(), automation::ErrorCode::TypeMismatch) << text;
        }
    }
    // Well formed but above the int32 maximum, so it fails in the range check after parsing, with
    // another code than TypeMismatch.
    EXPECT_THROW((void)Variant("99999999999").ToInt(), automation::Error);
}

TEST(Variant, BooleansAndTexts) {
    EXPECT_TRUE(Variant("True").ToBool());
    EXPECT_FALSE(Variant("0").ToBool());
    EXPECT_TRUE(Variant(2).ToBool());
    EXPECT_EQ(Variant(42).ToString(), "42");
    EXPECT_EQ(Variant(true).ToString(), "True");
    EXPECT_THROW((void)Variant().ToObject(), automation::Error);
}
