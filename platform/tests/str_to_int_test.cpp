/*
 * Checks integer parsing in two forms: TryStrToInt answers with an optional, StrToInt raises
 * platform::Error with a message quoting the text. One table fixes the accepted grammar, and the
 * second test fixes the message, for empty text too.
 */
#include "platform/str_to_int.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace {

struct Case {
    const char* text;
    // Holds nullopt where the text must be rejected.
    std::optional<std::int32_t> value;
};

TEST(StrToInt, Grammar) {
    // Decimal text must fit the signed range, so 2147483648 is refused. Hexadecimal text gives a
    // 32-bit pattern instead: 0xFFFFFFFF becomes -1 and $80000000 becomes INT32_MIN.
    const Case cases[] = {
        {"0", 0},
        {"150", 150},
        {"  42", 42},
        {"\t7", 7},
        {"-5", -5},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x20", 32},
        {"0X20", 32},
        {"x1f", 31},
        {"$FF", 255},
        {"$ff", 255},
        {"-0x10", -16},
        {"0xFFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"0x123456789", std::nullopt},  // nine digits
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"0xG", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"true", std::nullopt},
        {"1.5", std::nullopt},
        {"10 ", std::nullopt},  // nothing may follow
        {"1e3", std::nullopt},
        {"０", std::nullopt},  // full-width digits are not digits
    };
    for (const auto& c : cases) EXPECT_EQ(platform::TryStrToInt(c.text), c.value) << "text: [" << c.text << "]";
}

TEST(StrToInt, RaisesTheConversionMessage) {
    try {
        platform::StrToInt("abc");
        // Returns from the test, so a call that does not throw ends it here.
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "'abc' は整数ではありません");
    }
    try {
        platform::StrToInt("");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "'' は整数ではありません");
    }
    EXPECT_EQ(platform::StrToInt("400"), 400);
}

}  // namespace
