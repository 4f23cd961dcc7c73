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

TEST(Text, EqualsIgnoreCase) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ActiveSheet", "activesheet", true},
        {"Zoom", "Zoo", false},
        {"Zoom", "Zoomm", false},
        {"", "", true},
        {"[", "{", false},                                      // one apart from letters in ASCII, not a case pair
        {"\xEF\xBC\xA1", "\xEF\xBD\x81", true},               // full-width A and a
        {"\xCE\x91x", "\xCE\xB1X", true},                       // Greek alpha, then x
        {"\xC3\x80", "a", false},                               // A with grave is not a
        {"\xC3\x80", "\xC3\xA0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace platform
