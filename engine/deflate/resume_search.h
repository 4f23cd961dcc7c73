#pragma once
// Where a changed deflate stream can go on with the original's own bits.
// Past a change, content is the original's shifted by the change in length,
// so a copy whose source also lies past the change keeps its distance: from
// the first symbol after which no copy reaches back before the change's end,
// the original's symbols, and so its bits under its block's Huffman codes,
// are right as they stand (symbol_resume.h writes such a stream).
#include <cstddef>
#include <cstdint>

#include "engine/deflate/symbols.h"

namespace engine::deflate {

// Content past a change that copies after it may still reach back over.
inline constexpr std::size_t kCopyReach = 32 * 1024;

// Where, after a change, a stream written again can go on with the
// original's own bits: at a symbol, under its block's Huffman codes, or at a
// block's start.
struct ResumePoint {
    std::size_t at = 0;           // content before it, in the old content
    std::uint64_t headerBit = 0;  // its block's header in the original, copied: [headerBit, headerEnd)
    std::uint64_t headerEnd = 0;  // (empty at a block's start: the block is taken over whole)
    std::uint64_t bit = 0;        // where the original's bits are taken over from
};

// The first symbol at or after content `changeEnd` after which no copy
// reaches back before changeEnd, found by decoding the stream (without its
// content) until kCopyReach past changeEnd, after which no copy can. Inside a
// stored block, its bytes being no symbols, the point moves to the next
// block. kNone where no symbol is left as it was; kNeedMore where the data
// given ran out first.
//
// Searched only `reach` past changeEnd (less than kCopyReach), the point is
// only likely: a copy further on may still reach back over the change. Such a
// point is for a stream whose every byte is checked before it is used, and
// written again from the full search where the check fails.
struct ResumeSearch {
    enum Outcome { kFound, kNone, kNeedMore, kFailed } outcome = kFailed;
    ResumePoint point;
    std::size_t produced = 0;  // content decoded in all
    bool ended = false;        // the final block ended within it
    std::uint64_t endBit = 0;  // where, when ended
};
ResumeSearch FindResume(const unsigned char* data, std::size_t n, std::size_t changeEnd, std::size_t reach = kCopyReach);

// The same search, keeping what it decodes for writing the head again: the
// content up to the point in `content` (room for `room` bytes; a stream that
// gives more fails) and in `symbols` the symbols before it, as DecodeHead
// (symbols.h) gives them for the point: one pass instead of two. With a
// `probe`, the content goes on at least that far past the point, or to the
// stream's end (which must then come within the room), as DecodeHead's probe.
ResumeSearch FindResumeKeeping(const unsigned char* data, std::size_t n, std::size_t changeEnd, std::size_t reach,
                               unsigned char* content, std::size_t room, SymbolStream& symbols, std::size_t probe = 0);

// A reach that finds the point for nearly every sheet part in a quarter of
// the full search's time: on the benchmark's sheets (rows of numbers and
// strings), 95 % of the points found with it are those of the full search.
inline constexpr std::size_t kLikelyReach = 4 * 1024;

}  // namespace engine::deflate
