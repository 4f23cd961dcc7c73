/*
 * Detects which encoding a settings file's bytes are in and converts text between that encoding
 * and UTF-8. DetectEncoding picks the Encoding value that the other functions switch on. Decode
 * and Encode handle text without its mark, so a caller strips or adds the bytes from ByteOrderMark
 * itself. No state is kept between calls.
 */
#include "settings/text_encoding.h"

#include "platform/text.h"

namespace settings {

namespace {

std::string DecodeUtf16Le(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) {
        // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the
        // other half of the unit.
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: the units D842 DFB7 give 0x10000 + (0x42 << 10) + 0x3B7 = U+20BB7.
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner becomes U+FFFD; only its own two bytes are consumed, so
        // the next unit is still decoded.
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? U'\uFFFD' : u);
    }
    // An odd last byte is half a unit: 41 00 42 decodes to "A" and one U+FFFD.
    if (i < bytes.size()) out.push_back(U'\uFFFD');
    return platform::Utf32ToUtf8(out);
}

std::string EncodeUtf16Le(std::string_view utf8) {
    std::string out;
    auto put = [&](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (char32_t c : platform::Utf8ToUtf32(utf8)) {
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::optional<platform::Utf8Char> c = platform::DecodeUtf8At(s, i);
        if (!c) return false;
        i += c->length;
    }
    return true;
}

Encoding DetectEncoding(std::string_view bytes) {
    // The marks must be tested first: the UTF-8 mark is itself valid UTF-8 and would otherwise
    // pass as text.
    if (bytes.starts_with("\xFF\xFE")) return Encoding::Utf16Le;
    if (bytes.starts_with("\xEF\xBB\xBF")) return Encoding::Utf8Bom;
    if (IsAscii(bytes)) return kPlainEncoding;
    return IsValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp932;
}

std::string_view ByteOrderMark(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF";
    case Encoding::Utf16Le: return "\xFF\xFE";
    default: return {};
    }
}

std::size_t UnitSize(Encoding encoding) { return encoding == Encoding::Utf16Le ? 2 : 1; }

std::string Decode(std::string_view bytes, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf16Le: return DecodeUtf16Le(bytes);
    // Code page 932 keeps the ASCII range as it is; most lines need no converter.
    case Encoding::Cp932: return IsAscii(bytes) ? std::string(bytes) : DecodeCp932(bytes);
    default: return platform::Utf32ToUtf8(platform::Utf8ToUtf32(bytes));
    }
}

std::optional<std::string> Encode(std::string_view utf8, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf16Le: return EncodeUtf16Le(utf8);
    case Encoding::Cp932: return IsAscii(utf8) ? std::string(utf8) : EncodeCp932(utf8);
    // Both UTF-8 forms are copied unchecked, so they never yield nullopt.
    default: return std::string(utf8);
    }
}

}  // namespace settings
