/*
 * Builds the two decoding tables for a compressed block, from deflate's fixed lengths or from a
 * dynamic block's header. DynamicCodes expects the reader just past the block type and leaves it
 * at the block's first symbol. After false the tables may be partly rebuilt and must not be used.
 */
#include "engine/deflate/reader.h"

namespace engine::deflate::detail {

bool FixedCodes(LiteralDecoder& literals, DistanceDecoder& distances) {
    std::array<std::uint8_t, 288> lengths{};
    // Symbols 286 and 287 get lengths only to complete the code; their entries are kInvalid.
    for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    // All 32 five-bit codes, so the code is complete; 30 and 31 occur in no valid stream.
    std::array<std::uint8_t, 32> distanceLengths;
    distanceLengths.fill(5);
    return literals.Build(lengths.data(), 288) && distances.Build(distanceLengths.data(), 32);
}

bool DynamicCodes(BitReader& in, LiteralDecoder& literals, DistanceDecoder& distances) {
    const int literalCount = static_cast<int>(in.Take(5)) + 257;
    const int distanceCount = static_cast<int>(in.Take(5)) + 1;
    const int lengthCodeCount = static_cast<int>(in.Take(4)) + 4;
    if (literalCount > 286 || distanceCount > 30) return false;
    static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> codeLengths{};
    for (int i = 0; i < lengthCodeCount; ++i) codeLengths[kOrder[i]] = static_cast<std::uint8_t>(in.Take(3));
    // Three-bit lengths reach at most 7, so a 7-bit table holds every code.
    Decoder<7, PlainSymbols> lengthCode;
    if (!lengthCode.Build(codeLengths.data(), 19, false)) return false;

    // Both alphabets share one array because a repeat may run from the literal lengths into the
    // distance lengths.
    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        in.Fill();
        const std::uint32_t e = lengthCode.Next(in);
        if (e & entry::kInvalid) return false;
        const auto symbol = static_cast<int>(entry::Value(e));
        if (symbol < 16) {
            lengths[i++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        int repeat = 0;
        std::uint8_t value = 0;
        if (symbol == 16) {
            // Symbol 16 repeats the length before it, and the first has none.
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int>(in.Take(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(in.Take(3));
        } else {
            repeat = 11 + static_cast<int>(in.Take(7));
        }
        // Keeps the run within the announced lengths: with 258 in all and 250 read, a repeat of 11
        // is refused.
        if (repeat > total - i) return false;
        while (repeat--) lengths[i++] = value;
    }
    if (lengths[256] == 0) return false;  // no end of block
    return literals.Build(lengths.data(), literalCount) && distances.Build(lengths.data() + literalCount, distanceCount);
}

}  // namespace engine::deflate::detail
