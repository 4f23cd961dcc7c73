/*
 * Joins newly written symbols to the untouched rest of a deflate stream: WriteResumed has
 * WriteHead put out the changed head, padding and a copied block header, then appends the
 * original's remaining bytes.
 */
#include "engine/deflate/symbol_resume.h"

#include <algorithm>

#include "engine/deflate/block_writer.h"

namespace engine::deflate {

namespace {

// Bits [from, to) of `data`, as they stand.
void PutBits(const unsigned char* data, std::uint64_t from, std::uint64_t to, BitWriter& out) {
    while (from < to) {
        const int shift = static_cast<int>(from & 7);
        const int k = static_cast<int>(std::min<std::uint64_t>(8 - shift, to - from));
        out.Put((data[from >> 3] >> shift) & ((1u << k) - 1u), k);
        from += static_cast<std::uint64_t>(k);
    }
}

}  // namespace

std::uint64_t WriteHead(const SymbolStream& head, const unsigned char* old, const ContentChange& change,
                        const ResumePoint& p, const unsigned char* original, BitWriter& out) {
    // Nothing before the point: the change alone makes the head, in one block.
    SymbolStream empty;
    empty.blockEnds.push_back(0);
    WriteBlocks(EditSymbols(head.blockEnds.empty() ? empty : head, old, change), false, out);
    const int headerResidue = static_cast<int>((p.headerEnd - p.headerBit) & 7);
    // The padding makes the copied header end at p.bit's place within a byte. With p.bit at 3, a
    // 13-bit header (residue 5) and 4 bits pending, 3 - 5 - 4 = -6, which is 2 modulo 8; 4 + 2 +
    // 13 = 19 ends at 3 again.
    PutEmptyBlocks(out, static_cast<int>(p.bit & 7) - headerResidue - out.PendingBits());
    const std::uint64_t junction = out.BitCount();
    PutBits(original, p.headerBit, p.headerEnd, out);
    return junction;
}

std::string WriteResumed(const SymbolStream& head, const unsigned char* old, const ContentChange& change,
                         const ResumePoint& p, const unsigned char* original, std::size_t length) {
    BitWriter bits;
    WriteHead(head, old, change, p, original, bits);
    const std::uint8_t pending = bits.PendingValue();
    std::string written = std::move(bits.Bytes());
    auto at = static_cast<std::size_t>(p.bit >> 3);
    // For p.bit 19, byte 2 takes its low 3 bits from the head and its upper 5 from the original;
    // whole bytes follow from byte 3.
    if (const int residue = static_cast<int>(p.bit & 7))
        written.push_back(static_cast<char>(JoinedByte(pending, original[at++], residue)));
    written.append(reinterpret_cast<const char*>(original) + at, length - at);
    return written;
}

}  // namespace engine::deflate
