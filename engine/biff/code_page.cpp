#include "engine/biff/code_page.h"

#include "platform/error.h"
#include "settings/text_encoding.h"

namespace engine::biff {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Windows-1252 at 0x80-0x9F; elsewhere it equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

std::string DecodeCp1252(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
    }
    return out;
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

std::string Utf8FromUtf16(std::string_view le) {
    std::string out;
    for (std::size_t i = 0; i + 1 < le.size(); i += 2) {
        char32_t c = static_cast<unsigned char>(le[i]) | static_cast<unsigned char>(le[i + 1]) << 8;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < le.size()) {
            const char32_t low = static_cast<unsigned char>(le[i + 2]) | static_cast<unsigned char>(le[i + 3]) << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace engine::biff
