#pragma once
// A sheet's binary index part (binaryIndexN.bin): its BrtIndexRowBlock
// records hold ibBaseOffset, the byte offset into the sheet part where a
// block of rows starts. When the sheet part's views block changes length,
// every offset past it moves by the same amount. (BrtIndexBlock's offsets
// point into the index part itself, whose length does not change.)
#include <cstdint>
#include <string>

namespace engine::xlsb {

// The index part with every ibBaseOffset at or after `from` moved by
// `delta`. Raises xlsb::Error for a malformed part or an offset the move
// would take out of range.
std::string MoveIndexOffsets(std::string index, std::uint64_t from, std::int64_t delta);

}  // namespace engine::xlsb
