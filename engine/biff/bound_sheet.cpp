/*
 * Decodes a sheet entry's name and visibility, and writes a new position (offset 0) and visibility
 * (offset 4) into a copy of its payload.
 */
#include "engine/biff/bound_sheet.h"

#include "engine/biff/checked_fields.h"
#include "engine/biff/code_page.h"

namespace engine::biff {

void DecodeName(BoundSheet& sheet, Biff version, std::uint16_t codePage) {
    const std::string_view p = sheet.record.payload;
    const std::size_t cch = GetU8(p, 6);
    if (version == Biff::V5) {
        // The length byte at 6 was just read, so the payload has at least 7 bytes and substr(7)
        // cannot throw; a cut-off name comes out shorter.
        sheet.name = DecodeCodePage(p.substr(7, cch), codePage);
        return;
    }
    const bool highByte = (GetU8(p, 7) & 0x01) != 0;
    const std::string_view chars = p.substr(std::min<std::size_t>(8, p.size()));
    if (highByte) {
        sheet.name = Utf8FromUtf16(chars.substr(0, 2 * cch));
    } else {
        // Compressed UTF-16: the high bytes, all zero, are left out.
        std::string units;
        for (const char c : chars.substr(0, cch)) {
            units.push_back(c);
            units.push_back('\0');
        }
        sheet.name = Utf8FromUtf16(units);
    }
}

model::Visibility VisibilityOf(std::uint8_t state) {
    switch (state & 0x03) {
        case 1: return model::Visibility::Hidden;
        case 2: return model::Visibility::VeryHidden;
        case 0: return model::Visibility::Visible;
        default: return model::Visibility::Hidden;  // 3 is undefined: Excel does not show the sheet
    }
}

std::string PatchBoundSheet(const std::string& payload, model::Visibility visibility, std::uint32_t position) {
    std::string out = payload;
    PutU32(out, 0, position);
    std::uint8_t state = GetU8(out, 4);
    // Compared by meaning, so state 3, which reads as Hidden, stays 3 when Hidden is asked for.
    // Otherwise only the low two bits change: 0x41 made Visible becomes 0x40.
    if (VisibilityOf(state) != visibility) {
        const std::uint8_t bits = visibility == model::Visibility::Visible ? 0 : visibility == model::Visibility::Hidden ? 1 : 2;
        state = static_cast<std::uint8_t>((state & ~0x03) | bits);
    }
    out[4] = static_cast<char>(state);
    return out;
}

}  // namespace engine::biff
