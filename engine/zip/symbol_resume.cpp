/*
 * Joins newly written deflate data to the unchanged bits of the original stream after an edit.
 * FindResume walks the decoded symbols to pick the point, WriteHead writes the symbols before it
 * and pads until the bit phase matches, and WriteResumed appends the original's remaining bytes. A
 * ResumePoint goes with the stream it was found in, since its symbol index and bit positions refer
 * to that stream.
 */
#include "engine/zip/symbol_resume.h"

#include <algorithm>

#include "engine/zip/block_writer.h"

namespace engine::zip::detail {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Bits [from, to) of `data`, as they stand.
void PutBits(const unsigned char* data, std::uint64_t from, std::uint64_t to, BitWriter& out) {
    while (from < to) {
        const int shift = static_cast<int>(from & 7);
        // A step ends at a source byte's edge or at `to`: bits 5 to 18 go out as 3, 8 and 2.
        const int k = static_cast<int>(std::min<std::uint64_t>(8 - shift, to - from));
        out.Put((data[from >> 3] >> shift) & ((1u << k) - 1u), k);
        from += static_cast<std::uint64_t>(k);
    }
}

}  // namespace

std::optional<ResumePoint> FindResume(const SymbolStream& stream, const ContentChange& change) {
    const std::vector<Symbol>& symbols = stream.symbols;
    // The first symbol past the change after which no copy reaches back before its end.
    std::size_t cut = kNone, cutAt = 0, at = 0, i = 0;
    for (; i < symbols.size() && at < change.to + kCopyReach; ++i) {
        const Symbol s = symbols[i];
        if (at >= change.to) {
            if (s.distance && at - s.distance < change.to) {
                // This rules out the earlier candidate too: with change.to 100, a copy at 150 with
                // distance 60 reads from 90.
                cut = kNone;
            } else if (cut == kNone) {
                cut = i;
                cutAt = at;
            }
        }
        at += Span(s);
    }
    // Symbols not decoded may still reach back.
    const bool seenAll = at >= change.to + kCopyReach || stream.complete;
    if (!seenAll) return std::nullopt;
    if (cut == kNone) cut = i, cutAt = at;  // the first out of every copy's reach
    if (cut >= symbols.size()) return std::nullopt;  // none left as it was

    for (std::size_t block = 0; block < stream.blockEnds.size() && block < stream.blockBits.size(); ++block) {
        const std::size_t begin = block ? stream.blockEnds[block - 1] : 0, end = stream.blockEnds[block];
        // After a stored block is skipped, cut equals the next block's begin, so that one is taken
        // over whole.
        if (cut >= end) continue;
        const BlockBits& bits = stream.blockBits[block];
        if (cut == begin) return ResumePoint{cut, cutAt, bits.header, bits.header, bits.header};
        if (!bits.stored) {
            if (cut >= stream.symbolBits.size()) return std::nullopt;
            return ResumePoint{cut, cutAt, bits.header, bits.symbols, stream.symbolBits[cut]};
        }
        // Inside a stored block its bytes are not symbols: go on at the next block.
        for (; cut < end; ++cut) cutAt += Span(symbols[cut]);
    }
    return std::nullopt;
}

std::uint64_t WriteHead(const SymbolStream& stream, const unsigned char* old, const ContentChange& change,
                        const ResumePoint& p, const unsigned char* original, BitWriter& out) {
    SymbolStream head;
    head.symbols.assign(stream.symbols.begin(), stream.symbols.begin() + static_cast<std::ptrdiff_t>(p.symbol));
    for (const std::size_t end : stream.blockEnds) {
        // Ends {40, 90, 130} with p.symbol 60 become {40, 60}.
        head.blockEnds.push_back(std::min(end, p.symbol));
        if (end >= p.symbol) break;
    }
    WriteBlocks(EditSymbols(head, old, change), false, out);
    const int headerResidue = static_cast<int>((p.headerEnd - p.headerBit) & 7);
    // The shift counts modulo 8 and may be negative: wanted residue 5, header residue 3 and 6 bits
    // pending give -4, so 4 more, and 6 + 4 + 3 = 13 leaves 5.
    PutEmptyBlocks(out, static_cast<int>(p.bit & 7) - headerResidue - out.PendingBits());
    const std::uint64_t junction = out.BitCount();
    PutBits(original, p.headerBit, p.headerEnd, out);
    return junction;
}

std::string WriteResumed(const SymbolStream& stream, const unsigned char* old, const ContentChange& change,
                         const ResumePoint& p, const unsigned char* original, std::size_t length) {
    BitWriter bits;
    WriteHead(stream, old, change, p, original, bits);
    const std::uint8_t pending = bits.PendingValue();
    std::string written = std::move(bits.Bytes());
    auto at = static_cast<std::size_t>(p.bit >> 3);
    // For p.bit 8005, the low 5 bits come from pending, the top 3 from original[1000], and the
    // plain copy starts at 1001. With residue 0 no byte is shared.
    if (const int residue = static_cast<int>(p.bit & 7))
        written.push_back(static_cast<char>(JoinedByte(pending, original[at++], residue)));
    written.append(reinterpret_cast<const char*>(original) + at, length - at);
    return written;
}

}  // namespace engine::zip::detail
