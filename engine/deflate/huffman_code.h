#pragma once
// Canonical Huffman codes for deflate blocks: code lengths from symbol
// frequencies, limited to a maximum length, and the codes themselves.
#include <cstdint>

namespace engine::deflate::detail {

// Lengths for `count` symbols (at most 288) from their frequencies, none
// longer than `maxLength`. Symbols of frequency 0 get no code. The code is
// always complete: where fewer than two symbols occur, the first symbols
// without one get a one-bit code too, so every decoder accepts it.
void CodeLengths(const std::uint32_t* frequencies, int count, int maxLength, std::uint8_t* lengths);

// The canonical codes of those lengths, bit-reversed for deflate's
// least-significant-bit-first stream.
void CanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes);

}  // namespace engine::deflate::detail
