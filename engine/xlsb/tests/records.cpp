/*
 * Builds record bytes for the tests from readable values. The payload functions fill a zeroed
 * buffer at fixed little-endian offsets and return it as hex text, which Rec turns back into bytes
 * and wraps in a record header. Handwritten digits and built payloads can therefore be passed to
 * Rec alike, and bytes no setter touches stay zero.
 */
#include "records.h"

#include <stdexcept>

#include "engine/little_endian.h"

namespace engine::xlsb::records {

std::string Hex(std::string_view digits) {
    std::string out, pair;
    for (char c : digits) {
        if (c == ' ') continue;
        pair.push_back(c);
        if (pair.size() == 2) {
            out.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
            pair.clear();
        }
    }
    if (!pair.empty()) throw std::invalid_argument("odd hex digits");
    return out;
}

std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte such as 0xFF shifts to index 15 and not to a negative one.
    for (unsigned char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string Rec(std::uint32_t type, std::string_view hexPayload) { return EncodeRecord(type, Hex(hexPayload)); }

std::string SheetViewPayload(std::uint16_t flags, std::uint32_t xlView, std::uint32_t rwTop, std::uint32_t colLeft,
                             std::uint16_t scale, std::uint16_t scaleNormal, std::uint32_t window) {
    std::string p(30, '\0');
    Set16(p, 0, flags);
    Set32(p, 2, xlView);
    Set32(p, 6, rwTop);
    Set32(p, 10, colLeft);
    Set8(p, 14, 64);
    Set16(p, 18, scale);
    Set16(p, 20, scaleNormal);
    Set32(p, 26, window);
    return ToHex(p);
}

std::string PanePayload(double x, double y, std::uint32_t rwTop, std::uint32_t colLeft, std::uint32_t pnn,
                        std::uint8_t flags) {
    std::string p(29, '\0');
    SetDouble(p, 0, x);
    SetDouble(p, 8, y);
    Set32(p, 16, rwTop);
    Set32(p, 20, colLeft);
    Set32(p, 24, pnn);
    Set8(p, 28, flags);
    return ToHex(p);
}

std::string SelPayload(std::uint32_t pnn, std::uint32_t row, std::uint32_t col, std::uint32_t count) {
    // A 20-byte head and 16 bytes for each range: 36 bytes for one, 52 for two. Range i is the
    // single cell i rows below the active one, so row 37 with count 2 gives rows 37 and 38.
    std::string p(20 + 16 * count, '\0');
    Set32(p, 0, pnn);
    Set32(p, 4, row);
    Set32(p, 8, col);
    Set32(p, 16, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Set32(p, 20 + 16 * i, row + i);
        Set32(p, 24 + 16 * i, row + i);
        Set32(p, 28 + 16 * i, col);
        Set32(p, 32 + 16 * i, col);
    }
    return ToHex(p);
}

}  // namespace engine::xlsb::records
