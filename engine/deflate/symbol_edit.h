#pragma once
// Carries a stream's symbols over to content that differs from the original
// in one range: old bytes [from, to) replaced by `inserted`. Symbols before
// the range stay; the range becomes literals; a copy after it keeps its
// distance where its source is after the range too, reaches across the range
// with a distance adjusted by the change in length where its source is before
// it, and becomes literals for bytes whose source was in the range (or where
// the adjusted distance would be out of reach).
#include <cstddef>
#include <string_view>

#include "engine/deflate/symbols.h"

namespace engine::deflate {

struct ContentChange {
    std::size_t from = 0;  // in the old content
    std::size_t to = 0;
    std::string_view inserted;
};

// The change narrowed to the bytes that differ: the common beginning and end
// of `oldRange` (old content from `offset`) and `newRange` left out.
ContentChange NarrowChange(std::string_view oldRange, std::string_view newRange, std::size_t offset);

// `old` is the stream's content. The result keeps the original's blocks
// (the range's literals go into the block where it starts).
SymbolStream EditSymbols(const SymbolStream& original, const unsigned char* old, const ContentChange& change);

}  // namespace engine::deflate
