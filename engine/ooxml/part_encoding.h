#pragma once
// How a part's characters are written as bytes. OPC allows UTF-8 and UTF-16
// for XML parts; expat, the XML reader, tells UTF-16 from its first two bytes
// (a byte order mark, or a zero byte beside the first character, which is
// ASCII) and otherwise reads one byte per ASCII character. The view editors
// work on UTF-8 text: a tag read from a UTF-16 part is converted to UTF-8,
// and what they write goes back into the part's own encoding, so that an
// edit never mixes encodings within a part.
#include <string>
#include <string_view>

namespace engine::ooxml {

enum class PartEncoding {
    Bytes,    // UTF-8, or an 8-bit encoding its declaration names: markup is ASCII either way
    Utf16LE,
    Utf16BE,
};

// As expat decides from the part's first bytes (at least two, unless the
// part is shorter).
PartEncoding EncodingOf(std::string_view head);

// "UTF-16LE", "UTF-16BE"; "UTF-8" for Bytes.
const char* NameOf(PartEncoding encoding);

// Text of the part (whole characters, as the XML reader reported them) in
// UTF-8; unchanged for Bytes. Raises ooxml::Error where UTF-16 text holds an
// unpaired surrogate.
std::string ToUtf8(std::string_view text, PartEncoding encoding);

// UTF-8 text in the part's encoding; unchanged for Bytes.
std::string FromUtf8(std::string_view utf8, PartEncoding encoding);

}  // namespace engine::ooxml
