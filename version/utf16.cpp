/*
 * Converts between UTF-8 and UTF-16 by way of UTF-32, leaving the UTF-8 side to the platform
 * helpers and working out surrogate pairs here.
 */
#include "version/utf16.h"

#include "platform/text.h"

namespace version {

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    for (char32_t c : platform::Utf8ToUtf32(utf8)) {
        if (c >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its upper ten bits give 0xD83D and its lower ten
            // 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::u32string wide;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            wide.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low surrogate was consumed with the high one; without this step it would be
            // replaced as a lone one.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            wide.push_back(0xFFFD);
        } else {
            wide.push_back(c);
        }
    }
    return platform::Utf32ToUtf8(wide);
}

}  // namespace version
