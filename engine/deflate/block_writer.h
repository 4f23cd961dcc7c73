#pragma once
// Writes deflate blocks from symbols, each with the Huffman codes that suit
// it best: its own (dynamic) or deflate's fixed ones, whichever is shorter.
#include <cstddef>

#include "engine/deflate/bits.h"
#include "engine/deflate/symbols.h"

namespace engine::deflate {

void WriteBlock(const Symbol* begin, const Symbol* end, bool final, BitWriter& out);

// A stream's symbols in blocks as the original divided them, except that a
// block with few symbols is joined to the next: every block costs a header,
// and a crafted stream may hold many empty ones. The last block is marked
// final if `final`; the stream is not padded to a whole byte.
void WriteBlocks(const SymbolStream& stream, bool final, BitWriter& out);

}  // namespace engine::deflate
