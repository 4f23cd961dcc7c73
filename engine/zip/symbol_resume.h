#pragma once
// Where a stream written again from its symbols can go on with the
// original's own bits, mid-block included. Past a change, content is the
// original's, shifted by the change in length; a copy whose source is past
// the change too keeps its distance, so from the first symbol after which no
// copy reaches back before the change's end, the original's symbols (and so
// its bits, under its block's Huffman codes) are right as they stand. Only
// the symbols before that point are written again; then the original block's
// header, copied, and its bits from that symbol on. Copies reach 32 KiB at
// most, so the point is never more than 32 KiB past the change.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/zip/deflate_bits.h"
#include "engine/zip/deflate_symbols.h"
#include "engine/zip/symbol_edit.h"

namespace engine::zip::detail {

// Content past a change that copies after it may still reach back over.
inline constexpr std::size_t kCopyReach = 32 * 1024;

struct ResumePoint {
    std::size_t symbol = 0;       // the first original symbol taken over as it is
    std::size_t at = 0;           // where its content starts, in the old content
    std::uint64_t headerBit = 0;  // its block's header in the original, copied: [headerBit, headerEnd)
    std::uint64_t headerEnd = 0;  // (empty where the symbol starts its block: the block is taken over whole)
    std::uint64_t bit = 0;        // where its bits start in the original
};

// The resume point for `change` in `stream`, decoded with the bits of its
// symbols up to kCopyReach past the change. nullopt where there is none
// among the symbols decoded: every symbol after the change needs writing
// again, or the point falls inside a stored block with nothing decoded
// after it.
std::optional<ResumePoint> FindResume(const SymbolStream& stream, const ContentChange& change);

// The symbols before `p`, `change` carried over, as blocks none of them
// final; then empty blocks and p's block header copied from `original` (the
// original stream's data), so that the original's bits from p.bit follow
// unshifted: out.PendingBits() == p.bit % 8 after it. Returns the bit in
// `out` where the copied header starts, a block boundary.
std::uint64_t WriteHead(const SymbolStream& stream, const unsigned char* old, const ContentChange& change,
                        const ResumePoint& p, const unsigned char* original, BitWriter& out);

// A whole stream (`original`, `length` bytes) written again with `change`:
// the head by WriteHead, then the original's bits from p.bit to its end.
std::string WriteResumed(const SymbolStream& stream, const unsigned char* old, const ContentChange& change,
                         const ResumePoint& p, const unsigned char* original, std::size_t length);

// The byte where written data's `pending` low bits meet an original byte's
// bits from `residue` on (1 to 7).
inline std::uint8_t JoinedByte(std::uint8_t pending, std::uint8_t original, int residue) {
    const auto keep = static_cast<std::uint8_t>(0xFFu << residue);
    return static_cast<std::uint8_t>((pending & ~keep) | (original & keep));
}

}  // namespace engine::zip::detail
