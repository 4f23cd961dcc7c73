/*
 * Detects a part's encoding from its first two bytes and converts text between that encoding and
 * UTF-8. Both directions go through whole code points, with surrogate pairs joined on the way in
 * and split on the way out. Text in the Bytes encoding passes through unchanged and unchecked.
 */
#include "engine/ooxml/part_encoding.h"

#include <stdexcept>

#include "engine/ooxml/error.h"

namespace engine::ooxml {

namespace {

unsigned Unit(std::string_view text, std::size_t at, PartEncoding encoding) {
    // The caller must ensure that at + 1 is inside the text. The unsigned casts keep bytes from
    // 0x80 up from turning negative before the shift.
    const auto a = static_cast<unsigned char>(text[at]), b = static_cast<unsigned char>(text[at + 1]);
    return encoding == PartEncoding::Utf16LE ? a | (b << 8) : (a << 8) | b;
}

void PutUnit(std::string& out, unsigned unit, PartEncoding encoding) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    if (encoding == PartEncoding::Utf16LE) {
        out += low;
        out += high;
    } else {
        out += high;
        out += low;
    }
}

// U+3042 takes the three-byte branch: 0xE0 | 3, 0x80 | 1 and 0x80 | 2 give E3 81 82.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

PartEncoding EncodingOf(std::string_view head) {
    if (head.size() < 2) return PartEncoding::Bytes;
    const auto first = static_cast<unsigned char>(head[0]), second = static_cast<unsigned char>(head[1]);
    if (first == 0xFE && second == 0xFF) return PartEncoding::Utf16BE;
    if (first == 0xFF && second == 0xFE) return PartEncoding::Utf16LE;
    // Without a byte order mark: the zero high byte of the first character.
    if (first == 0) return PartEncoding::Utf16BE;
    if (second == 0) return PartEncoding::Utf16LE;
    return PartEncoding::Bytes;
}

const char* NameOf(PartEncoding encoding) {
    switch (encoding) {
        case PartEncoding::Utf16LE: return "UTF-16LE";
        case PartEncoding::Utf16BE: return "UTF-16BE";
        case PartEncoding::Bytes: break;
    }
    return "UTF-8";
}

std::string ToUtf8(std::string_view text, PartEncoding encoding) {
    if (encoding == PartEncoding::Bytes) return std::string(text);
    // An even size is what lets the loop read two bytes at every step.
    if (text.size() % 2) throw Error("部品の UTF-16 の文字が途中で切れています");
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const unsigned unit = Unit(text, at, encoding);
        char32_t c = unit;
        // The size test makes sure a whole second unit follows; a high surrogate at the very end
        // stays as it is and is refused below.
        if (unit >= 0xD800 && unit < 0xDC00 && at + 3 < text.size()) {
            const unsigned next = Unit(text, at + 2, encoding);
            if (next >= 0xDC00 && next < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step then
                // skips the second unit.
                c = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                at += 2;
            }
        }
        // A joined pair is at least 0x10000, so only a surrogate left alone, high or low, falls in
        // this range.
        if (c >= 0xD800 && c < 0xE000) throw Error("部品の UTF-16 に対になっていないサロゲートがあります");
        PutUtf8(out, c);
    }
    return out;
}

std::string FromUtf8(std::string_view utf8, PartEncoding encoding) {
    if (encoding == PartEncoding::Bytes) return std::string(utf8);
    std::string out;
    // Two bytes per input byte is the most UTF-16 needs, reached by ASCII text.
    out.reserve(utf8.size() * 2);
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // A continuation byte (0x80 to 0xBF) cannot lead a character and gets length 0, which is
        // refused like a character cut off at the end.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > utf8.size()) throw std::logic_error("view edit text is not UTF-8");
        // The mask keeps the lead's payload bits: for length 3, 0x7F >> 3 = 0x0F. Length 1 is set
        // apart because its mask, 0x3F, would turn "A" (0x41) into 0x01.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
        at += length;
        if (c >= 0x10000) {
            // For 0x1F600 the remainder is 0xF600: its upper bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00. The high surrogate must be written first in either byte
            // order.
            PutUnit(out, 0xD800 + ((c - 0x10000) >> 10), encoding);
            PutUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), encoding);
        } else {
            PutUnit(out, static_cast<unsigned>(c), encoding);
        }
    }
    return out;
}

}  // namespace engine::ooxml
