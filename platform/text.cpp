/*
 * Converts text between UTF-8, UTF-16LE bytes and UTF-32, and maps case one code point at a time.
 * Work on whole characters runs on a char32_t copy: ToLower decodes with Utf8ToUtf32, maps each
 * element and encodes with Utf32ToUtf8, and Utf16LeToUtf8 ends in the same encoder. Malformed
 * input raises no error but turns into U+FFFD. The functions share no state.
 */
#include "platform/text.h"

#include <algorithm>

namespace platform {

std::u32string Utf8ToUtf32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::optional<Utf8Char> c = DecodeUtf8At(s, i);
        out.push_back(c ? c->value : U'\uFFFD');
        // A bad byte costs one step, not the length its lead byte claims, so a cut-off E3 81 gives
        // two U+FFFD.
        i += c ? c->length : 1;
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    const auto unit = [bytes](std::size_t i) -> char32_t {
        // Without the casts, bytes from 0x80 up could be sign-extended into the upper bits. The
        // caller must ensure that i + 1 is in range.
        return static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    };
    std::u32string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // 3D D8 00 DE gives c = 0xD83D and low = 0xDE00, so 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A value still in the surrogate range is unpaired; the unit after it was not consumed and
        // gets its own turn.
        text.push_back(c >= 0xD800 && c < 0xE000 ? U'\uFFFD' : c);
    }
    return Utf32ToUtf8(text);
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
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
    return out;
}

char32_t ToLowerChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign, 0xF7.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;           // Latin-1
    // 0x3A2 is unassigned, and adding 32 would give final sigma, 0x3C2, which ToUpperChar leaves
    // alone.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;          // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;                      // full-width Latin
    return c;
}

char32_t ToUpperChar(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;
    return c;
}

std::string ToLower(std::string_view utf8) {
    std::u32string t = Utf8ToUtf32(utf8);
    for (auto& c : t) c = ToLowerChar(c);
    return Utf32ToUtf8(t);
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    const auto ascii = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    // Member names are ASCII: compared without building lower-case copies.
    if (ascii(a) && ascii(b)) {
        // In ASCII one byte is one character, so differing sizes settle the answer.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (ToLowerChar(static_cast<unsigned char>(a[i])) != ToLowerChar(static_cast<unsigned char>(b[i]))) return false;
        return true;
    }
    return ToLower(a) == ToLower(b);
}

}  // namespace platform
