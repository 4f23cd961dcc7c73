// UTF-16 names as files store them, decoded to the program's UTF-8.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Text, Utf16LittleEndianToUtf8) {
    using namespace std::string_literals;
    const struct {
        std::string bytes, utf8;
    } cases[] = {
        {"S\0h\0"s, "Sh"},
        {"\xFC\x65\x14\x6C"s, "\xE6\x97\xBC\xE6\xB0\x94"},  // U+65FC U+6C14
        {"\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},          // a surrogate pair
        {"\x3D\xD8" "A\0"s, "\xEF\xBF\xBD" "A"},            // a lone high surrogate, then A
        {"\x00\xDE"s, "\xEF\xBF\xBD"},                      // a lone low surrogate
        {"A\0B"s, "A"},                                     // an odd last byte
        {""s, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16LeToUtf8(c.bytes), c.utf8);
}

}  // namespace
}  // namespace platform
