#pragma once
// A deflate stream as the compressor's own choices: block by block, literal
// bytes and copies of earlier content. A part whose content changes in one
// small place keeps those choices everywhere else (see symbol_edit.h), so it
// is written again without a new search for matches: at about the speed of
// inflating it, with the original's compression.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::deflate {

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

// The symbols of a stream, and where its blocks end (indices into symbols).
struct SymbolStream {
    std::vector<Symbol> symbols;
    std::vector<std::size_t> blockEnds;
};

// Decodes a complete raw deflate stream of `n` bytes that must give exactly
// `size` bytes of content, into `content` (room for `size` bytes) and `out`.
// False where the data is damaged, refers before its start, gives other than
// `size` bytes, or does not end within its last byte: nothing in it is
// trusted, so any failure simply leaves the part to the general path.
bool DecodeSymbols(const unsigned char* data, std::size_t n, unsigned char* content, std::size_t size,
                   SymbolStream& out);

// The start of a stream, for continuing with its original bits: the symbols
// that start before content `head`, then content only, `probe` bytes past
// `head` or to the end. `content` has room for `room` bytes. The last block
// in `out` may be cut short.
struct HeadDecode {
    enum Outcome {
        kDone,
        kNoHead,    // the stream ended first
        kNeedMore,  // the data given ran out
        kFailed,    // damaged, or more content than room
    } outcome = kFailed;
    std::size_t headLength = 0;  // content the symbols stand for
    std::size_t produced = 0;    // content decoded in all: head + probe, or less at the end
    bool ended = false;          // the final block ended within it
    std::uint64_t endBit = 0;    // where, when ended
};
HeadDecode DecodeHead(const unsigned char* data, std::size_t n, std::size_t head, std::size_t probe,
                      unsigned char* content, std::size_t room, SymbolStream& out);

}  // namespace engine::deflate
