#pragma once
// A deflate stream as the compressor's own choices: block by block, literal
// bytes and copies of earlier content. A part whose content changes in one
// small place keeps those choices everywhere else (see symbol_edit.h), so it
// is written again without a new search for matches: at about the speed of
// inflating it, with the original's compression.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace engine::zip::detail {

// A literal byte (distance 0, length holding the byte) or a copy of `length`
// (3 to 258) bytes from `distance` (1 to 32768) bytes back.
struct Symbol {
    std::uint16_t length;
    std::uint16_t distance;
};

inline Symbol Literal(unsigned char byte) { return {byte, 0}; }
inline Symbol Copy(unsigned length, unsigned distance) {
    return {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)};
}
// Content bytes a symbol stands for.
inline unsigned Span(Symbol s) { return s.distance ? s.length : 1u; }

// Where a block's bits are in the stream it was decoded from: its header
// (for a stored block, through LEN and NLEN) and its first symbol.
struct BlockBits {
    std::uint64_t header = 0;
    std::uint64_t symbols = 0;
    bool stored = false;
};

// The symbols of a stream, and where its blocks end (indices into symbols).
// Decoded from a stream, also where each block's bits start and where each
// of the first symbolBits.size() symbols does.
struct SymbolStream {
    std::vector<Symbol> symbols;
    std::vector<std::size_t> blockEnds;
    std::vector<BlockBits> blockBits;
    std::vector<std::uint64_t> symbolBits;
    bool complete = false;  // all of the stream's symbols
};

// Decodes a complete raw deflate stream of `n` bytes that must give exactly
// `size` bytes of content, into `content` (room for `size` bytes) and `out`:
// its symbols up to the first that starts at content `keepUntil` or later
// (all by default), and the bits of those up to the first that starts at
// `markUntil` or later (none for 0).
// False where the data is damaged, refers before its start, gives other than
// `size` bytes, or does not end within its last byte: nothing in it is
// trusted, so any failure simply leaves the part to the general path.
bool DecodeSymbols(const unsigned char* data, std::size_t n, unsigned char* content, std::size_t size,
                   SymbolStream& out, std::size_t markUntil = 0, std::size_t keepUntil = SIZE_MAX);

// The start of a stream, for continuing with its original bits: the symbols
// (with their bits) up to the first that starts `headAtLeast` bytes or more
// into the content, then content only, `probe` bytes past headAtLeast or to
// the end. `content`
// has room for `room` bytes. The last block in `out` may be cut short.
struct HeadDecode {
    enum Outcome {
        kDone,
        kNoHead,    // the stream ended first
        kNeedMore,  // the data given ran out
        kFailed,    // damaged, or more content than room
    } outcome = kFailed;
    std::size_t headLength = 0;  // content the symbols stand for
    std::size_t produced = 0;    // content decoded in all: headLength + probe, or less at the end
    bool ended = false;          // the final block ended within it
    std::uint64_t endBit = 0;    // where, when ended
};
HeadDecode DecodeHead(const unsigned char* data, std::size_t n, std::size_t headAtLeast, std::size_t probe,
                      unsigned char* content, std::size_t room, SymbolStream& out);

}  // namespace engine::zip::detail
