/*
 * Converts name bytes to UTF-8, trying the settings converter for code page 932 and using
 * Windows-1252 if that raises platform::Error or for other code pages.
 */
#include "engine/biff/code_page.h"

#include "platform/error.h"
#include "platform/text.h"
#include "settings/text_encoding.h"

namespace engine::biff {

namespace {

// Windows-1252 at 0x80-0x9F; elsewhere it equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

std::string DecodeCp1252(std::string_view bytes) {
    std::u32string text;
    for (const char ch : bytes) {
        // Made unsigned first, because a plain char may be negative and would miss the table's
        // range. Byte 0x85 takes entry 5, 0x2026, while 0x41 and 0xE9 keep their own value as the
        // code point.
        const auto b = static_cast<unsigned char>(ch);
        text.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
    }
    return platform::Utf32ToUtf8(text);
}

}  // namespace

std::string DecodeCodePage(std::string_view bytes, std::uint16_t codePage) {
    if (codePage == 932) {
        try {
            return settings::DecodeCp932(bytes);
        } catch (const platform::Error&) {
            // No converter on this system: the name is still shown somehow.
        }
    }
    return DecodeCp1252(bytes);
}

std::string Utf8FromUtf16(std::string_view le) { return platform::Utf16LeToUtf8(le); }

}  // namespace engine::biff
