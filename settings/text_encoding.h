#pragma once
// The encodings a settings file may come in, and conversion to and from the
// UTF-8 used inside the program.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

enum class Encoding {
    Utf8,     // no byte-order mark
    Utf8Bom,
    Utf16Le,  // with byte-order mark
    Cp932,    // Shift_JIS as Windows writes it (the Japanese ANSI code page)
};

// The encoding of a new file and of a file of plain ASCII without byte-order
// mark. On Windows that is the Japanese ANSI code page, as the profile
// functions write it, so that other programs reading the file through them
// see the same text; elsewhere UTF-8.
#ifdef _WIN32
inline constexpr Encoding kPlainEncoding = Encoding::Cp932;
#else
inline constexpr Encoding kPlainEncoding = Encoding::Utf8;
#endif

// Byte-order mark first; then plain ASCII is kPlainEncoding, other valid
// UTF-8 is UTF-8 and anything else is taken to be code page 932.
Encoding DetectEncoding(std::string_view bytes);
std::string_view ByteOrderMark(Encoding encoding);
// Bytes per code unit: lines are split on whole units only.
std::size_t UnitSize(Encoding encoding);

bool IsValidUtf8(std::string_view bytes);

// Text without its byte-order mark to UTF-8; undecodable bytes become U+FFFD.
std::string Decode(std::string_view bytes, Encoding encoding);
// UTF-8 to the encoding (no byte-order mark added); nothing when a character
// cannot be held or would not read back as the same character.
std::optional<std::string> Encode(std::string_view utf8, Encoding encoding);

// Code page 932 conversions; the system's converter does the work.
std::string DecodeCp932(std::string_view bytes);
std::optional<std::string> EncodeCp932(std::string_view utf8);
// The same into `out` (`capacity` bytes; utf8.size() always suffices), for a
// password: the text goes through no buffer of this program's that is not
// wiped before it is given back, and `out` is wiped when nothing fits.
// Returns the bytes written.
std::optional<std::size_t> EncodeCp932Into(std::string_view utf8, char* out, std::size_t capacity);

}  // namespace settings
