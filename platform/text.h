#pragma once
// Small UTF-8 helpers. Text is UTF-8 in std::string throughout the core.
#include <string>
#include <string_view>

namespace platform {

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
