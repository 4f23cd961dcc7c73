#pragma once
// A stream written again from its symbols that goes on with the original's
// own bits, mid-block included, from the point FindResume (resume_search.h)
// finds: only the symbols before it are written again; then the original
// block's header, copied, and its bits from that symbol on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/deflate/bits.h"
#include "engine/deflate/symbols.h"
#include "engine/deflate/resume_search.h"
#include "engine/deflate/symbol_edit.h"

namespace engine::deflate {

// `head`, the original's symbols before p (from DecodeHead), with `change`
// carried over, as blocks none of them final; then empty blocks and p's
// block header copied from `original` (the original stream's data), so that
// the original's bits from p.bit follow unshifted: out.PendingBits() ==
// p.bit % 8 after it. Returns the bit in `out` where the copied header
// starts, a block boundary.
std::uint64_t WriteHead(const SymbolStream& head, const unsigned char* old, const ContentChange& change,
                        const ResumePoint& p, const unsigned char* original, BitWriter& out);

// A whole stream (`original`, `length` bytes) written again with `change`:
// the head by WriteHead, then the original's bits from p.bit to its end.
std::string WriteResumed(const SymbolStream& head, const unsigned char* old, const ContentChange& change,
                         const ResumePoint& p, const unsigned char* original, std::size_t length);

// The byte where written data's `pending` low bits meet an original byte's
// bits from `residue` on (1 to 7).
inline std::uint8_t JoinedByte(std::uint8_t pending, std::uint8_t original, int residue) {
    const auto keep = static_cast<std::uint8_t>(0xFFu << residue);
    return static_cast<std::uint8_t>((pending & ~keep) | (original & keep));
}

}  // namespace engine::deflate
