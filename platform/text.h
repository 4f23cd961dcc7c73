#pragma once
// Small UTF-8 helpers. Text is UTF-8 in std::string throughout the core.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The character whose UTF-8 sequence starts at `at` and the sequence's
// length; nothing where no valid one does (overlong forms, surrogates and
// values past U+10FFFF included). Every reader of UTF-8 goes through it.
struct Utf8Char {
    char32_t value;
    std::size_t length;
};
inline std::optional<Utf8Char> DecodeUtf8At(std::string_view s, std::size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || len > s.size() - at) return std::nullopt;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(s[at + k]);
        if ((cb & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (cb & 0x3F);
    }
    if ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000) || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return Utf8Char{c, len};
}

std::u32string Utf8ToUtf32(std::string_view utf8);  // invalid bytes become U+FFFD
std::string Utf32ToUtf8(std::u32string_view text);
// UTF-16 little-endian bytes (as files store names) to UTF-8; a lone
// surrogate becomes U+FFFD, an odd last byte is ignored.
std::string Utf16LeToUtf8(std::string_view bytes);

// Simple case mapping for ASCII, Latin-1, Greek, Cyrillic and full-width
// Latin letters: what file and key names need.
char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);

// Case-insensitive comparison of two UTF-8 texts under the mapping above.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ToLower(std::string_view utf8);
// Lower case for A-Z only (package part names, identifiers); other bytes kept.
std::string AsciiLower(std::string_view text);

}  // namespace platform
