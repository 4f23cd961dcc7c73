/*
 * Turns symbols into deflate blocks in a bit stream. WriteBlocks picks the block borders and hands
 * each range to WriteBlock, which counts the symbols, builds a dynamic code and its header, and
 * compares their cost with the fixed codes. The cheaper form is written by PutSymbols, preceded by
 * PutHeader for a dynamic block. The counts that set the code lengths also give the exact cost, so
 * nothing has to be written on trial.
 */
#include "engine/deflate/block_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/deflate/huffman_code.h"
#include "engine/deflate/tables.h"

namespace engine::deflate {

using namespace detail;

namespace {

constexpr int kLiteralSymbols = 286;  // literals, end of block, lengths
constexpr int kDistanceSymbols = 30;
constexpr int kEndOfBlock = 256;
// Code lengths of the code length code are sent in this order, which deflate prescribes; zeros at
// its end can be left out.
constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A length of 0 means the symbol has no code. The codes are held bit-reversed, ready for Put,
// which sends the lowest bit first.
struct Code {
    std::array<std::uint8_t, kLiteralSymbols> literalLengths{};
    std::array<std::uint16_t, kLiteralSymbols> literalCodes{};
    std::array<std::uint8_t, kDistanceSymbols> distanceLengths{};
    std::array<std::uint16_t, kDistanceSymbols> distanceCodes{};
};

struct Frequencies {
    std::array<std::uint32_t, kLiteralSymbols> literals{};
    std::array<std::uint32_t, kDistanceSymbols> distances{};
};

Frequencies Count(const Symbol* begin, const Symbol* end) {
    Frequencies f;
    for (const Symbol* s = begin; s != end; ++s) {
        // Distance 0 marks a literal, whose byte value is then in length; otherwise length is a
        // match length from 3 to 258.
        if (!s->distance) {
            ++f.literals[s->length];
        } else {
            ++f.literals[257 + LengthCodeOf(s->length)];
            ++f.distances[DistanceCodeOf(s->distance)];
        }
    }
    // PutSymbols ends each block with this symbol, so it is counted once, even for an empty range,
    // and gets a code.
    ++f.literals[kEndOfBlock];
    return f;
}

// Deflate's fixed codes are defined over 288 literal/length and 32 distance
// symbols; the two unused ones of each still take their place in the
// canonical order (280-287 come before the 9-bit codes of 144-255).
Code FixedCode() {
    std::array<std::uint8_t, 288> lengths{};
    std::array<std::uint16_t, 288> codes{};
    for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    CanonicalCodes(lengths.data(), 288, codes.data());
    Code c;
    std::copy_n(lengths.begin(), kLiteralSymbols, c.literalLengths.begin());
    std::copy_n(codes.begin(), kLiteralSymbols, c.literalCodes.begin());
    std::array<std::uint8_t, 32> distanceLengths;
    std::array<std::uint16_t, 32> distanceCodes{};
    distanceLengths.fill(5);
    CanonicalCodes(distanceLengths.data(), 32, distanceCodes.data());
    std::copy_n(distanceLengths.begin(), kDistanceSymbols, c.distanceLengths.begin());
    std::copy_n(distanceCodes.begin(), kDistanceSymbols, c.distanceCodes.begin());
    return c;
}

// Bits of the symbols under a code, extra bits included.
std::uint64_t SymbolBits(const Frequencies& f, const Code& c) {
    std::uint64_t bits = 0;
    for (int s = 0; s < kLiteralSymbols; ++s) {
        bits += std::uint64_t{f.literals[s]} * c.literalLengths[s];
        // Extra bits belong to the length symbols from 257 on and cost the same under either code.
        if (s > kEndOfBlock) bits += std::uint64_t{f.literals[s]} * kLengthCodes[s - 257].extra;
    }
    for (int d = 0; d < kDistanceSymbols; ++d)
        bits += std::uint64_t{f.distances[d]} * (c.distanceLengths[d] + kDistanceCodes[d].extra);
    return bits;
}

// A dynamic block's header: the code lengths, run-length coded (16: repeat
// the previous length 3-6 times, 17: 3-10 zeros, 18: 11-138 zeros) and
// themselves Huffman coded.
struct Header {
    int literalCount = 257, distanceCount = 1, lengthCodeCount = 4;
    // Each run symbol stands for at least one code length, so there are never more of them than
    // lengths and these arrays cannot overflow.
    std::array<std::uint8_t, kLiteralSymbols + kDistanceSymbols> runs{};   // symbols 0-18
    std::array<std::uint8_t, kLiteralSymbols + kDistanceSymbols> extra{};  // their repeat counts' extra bits
    int runCount = 0;
    std::array<std::uint8_t, 19> lengths{};
    std::array<std::uint16_t, 19> codes{};

    std::uint64_t Bits() const {
        // The three count fields take 14 bits, then come 3 bits for each code length code sent.
        // The 3 bits of block type and final flag are left out, as both block forms have them.
        std::uint64_t bits = 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(lengthCodeCount);
        for (int i = 0; i < runCount; ++i) bits += lengths[runs[i]] + (runs[i] == 16 ? 2 : runs[i] == 17 ? 3 : runs[i] == 18 ? 7 : 0);
        return bits;
    }
};

Header MakeHeader(const Code& c) {
    Header h;
    h.literalCount = kLiteralSymbols;
    while (h.literalCount > 257 && c.literalLengths[h.literalCount - 1] == 0) --h.literalCount;
    // At least one distance length is sent even if it is 0, because the field holds the count
    // minus one.
    h.distanceCount = kDistanceSymbols;
    while (h.distanceCount > 1 && c.distanceLengths[h.distanceCount - 1] == 0) --h.distanceCount;

    std::array<std::uint8_t, kLiteralSymbols + kDistanceSymbols> all{};
    int total = 0;
    // Both sets of lengths form one sequence, so a run may cross from the literal lengths into the
    // distance lengths, as deflate allows.
    for (int s = 0; s < h.literalCount; ++s) all[total++] = c.literalLengths[s];
    for (int d = 0; d < h.distanceCount; ++d) all[total++] = c.distanceLengths[d];

    const auto emit = [&](int symbol, int extraValue) {
        h.runs[h.runCount] = static_cast<std::uint8_t>(symbol);
        h.extra[h.runCount++] = static_cast<std::uint8_t>(extraValue);
    };
    for (int i = 0; i < total;) {
        const std::uint8_t value = all[i];
        int run = 1;
        while (i + run < total && all[i + run] == value) ++run;
        i += run;
        if (value == 0) {
            // 150 zeros become symbol 18 for 138 (extra 127) and again for 12 (extra 1). Of 140
            // zeros, the 2 left over are too few for symbol 17 and go out singly.
            while (run >= 11) {
                const int k = run < 138 ? run : 138;
                emit(18, k - 11);
                run -= k;
            }
            if (run >= 3) {
                emit(17, run - 3);
                run = 0;
            }
        } else {
            // Symbol 16 repeats the length before it, so the value itself goes first. Twelve 8s
            // become one 8, then repeats of 6 and 5 with extra values 3 and 2.
            emit(value, 0);
            --run;
            while (run >= 3) {
                const int k = run < 6 ? run : 6;
                emit(16, k - 3);
                run -= k;
            }
        }
        while (run-- > 0) emit(value, 0);
    }

    std::array<std::uint32_t, 19> frequencies{};
    for (int i = 0; i < h.runCount; ++i) ++frequencies[h.runs[i]];
    // The limit is 7 because each of these lengths is sent in a 3-bit field.
    CodeLengths(frequencies.data(), 19, 7, h.lengths.data());
    CanonicalCodes(h.lengths.data(), 19, h.codes.data());
    h.lengthCodeCount = 19;
    while (h.lengthCodeCount > 4 && h.lengths[kOrder[h.lengthCodeCount - 1]] == 0) --h.lengthCodeCount;
    return h;
}

void PutHeader(const Header& h, BitWriter& out) {
    out.Put(static_cast<std::uint32_t>(h.literalCount - 257), 5);
    out.Put(static_cast<std::uint32_t>(h.distanceCount - 1), 5);
    out.Put(static_cast<std::uint32_t>(h.lengthCodeCount - 4), 4);
    for (int i = 0; i < h.lengthCodeCount; ++i) out.Put(h.lengths[kOrder[i]], 3);
    for (int i = 0; i < h.runCount; ++i) {
        const int symbol = h.runs[i];
        out.Put(h.codes[symbol], h.lengths[symbol]);
        if (symbol >= 16) out.Put(h.extra[i], symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
    }
}

// Each length and distance as one field: its code followed by its extra bits.
struct Field {
    std::uint32_t bits;
    std::uint8_t count;
};

void PutSymbols(const Symbol* begin, const Symbol* end, const Code& c, BitWriter& out) {
    // Indexed by match length; entries 0 to 2 are never filled or read. Building the fields once
    // per block spares the symbol loop the lookup of length codes.
    std::array<Field, 259> lengths;
    for (unsigned length = 3; length <= 258; ++length) {
        const int lc = LengthCodeOf(length);
        const int codeLength = c.literalLengths[257 + lc];
        // The extra bits lie above the code so that they are sent after it. Length 14 under the
        // fixed codes: symbol 266 has base 13 and a 7-bit code, so 1 << 7 is added and the field
        // has 8 bits.
        lengths[length] = {c.literalCodes[257 + lc] | ((length - kLengthCodes[lc].base) << codeLength),
                           static_cast<std::uint8_t>(codeLength + kLengthCodes[lc].extra)};
    }
    for (const Symbol* s = begin; s != end; ++s) {
        if (!s->distance) {
            out.Put(c.literalCodes[s->length], c.literalLengths[s->length]);
            continue;
        }
        const Field& l = lengths[s->length];
        out.Put(l.bits, l.count);
        const int dc = DistanceCodeOf(s->distance);
        const int codeLength = c.distanceLengths[dc];
        // A code of at most 15 bits plus at most 13 extra bits makes 28, within the 32 that Put
        // takes.
        out.Put(c.distanceCodes[dc] | ((s->distance - kDistanceCodes[dc].base) << codeLength),
                codeLength + kDistanceCodes[dc].extra);
    }
    out.Put(c.literalCodes[kEndOfBlock], c.literalLengths[kEndOfBlock]);
}

}  // namespace

void WriteBlock(const Symbol* begin, const Symbol* end, bool final, BitWriter& out) {
    const Frequencies f = Count(begin, end);
    Code dynamic;
    // Deflate allows literal/length and distance codes of up to 15 bits.
    CodeLengths(f.literals.data(), kLiteralSymbols, 15, dynamic.literalLengths.data());
    CodeLengths(f.distances.data(), kDistanceSymbols, 15, dynamic.distanceLengths.data());
    CanonicalCodes(dynamic.literalLengths.data(), kLiteralSymbols, dynamic.literalCodes.data());
    CanonicalCodes(dynamic.distanceLengths.data(), kDistanceSymbols, dynamic.distanceCodes.data());
    const Header header = MakeHeader(dynamic);
    static const Code kFixed = FixedCode();

    out.Put(final ? 1 : 0, 1);
    // On a tie the fixed codes win, which need no header.
    if (SymbolBits(f, kFixed) <= header.Bits() + SymbolBits(f, dynamic)) {
        out.Put(1, 2);
        PutSymbols(begin, end, kFixed, out);
    } else {
        out.Put(2, 2);
        PutHeader(header, out);
        PutSymbols(begin, end, dynamic, out);
    }
}

void WriteBlocks(const SymbolStream& stream, bool final, BitWriter& out) {
    constexpr std::size_t kMinBlockSymbols = 1024;
    const Symbol* symbols = stream.symbols.data();
    std::size_t begin = 0;
    for (std::size_t i = 0; i < stream.blockEnds.size(); ++i) {
        const std::size_t end = stream.blockEnds[i];
        const bool last = i + 1 == stream.blockEnds.size();
        // A short block is left open by keeping begin where it is. Ends of 500, 900 and 2000 give
        // a single block of 2000 symbols. The last block is written however short it is, since
        // nothing follows to join it to. The ends must not decrease, as the difference is
        // unsigned.
        if (!last && end - begin < kMinBlockSymbols) continue;
        WriteBlock(symbols + begin, symbols + end, final && last, out);
        begin = end;
    }
}

}  // namespace engine::deflate
