/*
 * Adjusts the offsets in a binary index after bytes were inserted or removed at some position in
 * the sheet it points into. Each offset is overwritten at its own width, so record sizes and
 * positions don't change during the walk.
 */
#include "engine/xlsb/binary_index.h"

#include "engine/little_endian.h"
#include "engine/xlsb/error.h"
#include "engine/xlsb/record_stream.h"
#include "engine/xlsb/record_types.h"

namespace engine::xlsb {

namespace {
constexpr std::size_t kBaseOffset = 4;  // after grbitRowMask
// The offset itself takes eight bytes.
constexpr std::size_t kRowBlockMin = kBaseOffset + 8;
}  // namespace

std::string MoveIndexOffsets(std::string index, std::uint64_t from, std::int64_t delta) {
    RecordStream stream(index);
    while (const auto r = stream.Next()) {
        if (r->type != rt::kIndexRowBlock) continue;
        if (r->size < kRowBlockMin) throw Error("索引のレコードが短すぎます");
        const std::size_t at = r->PayloadOffset() + kBaseOffset;
        const std::uint64_t offset = Get64(index, at);
        // An offset equal to `from` moves; smaller ones stay.
        if (offset < from) continue;
        // Moving offset 60 by -100 would wrap around to a huge number.
        if (delta < 0 && offset < static_cast<std::uint64_t>(-delta))
            throw Error("索引の位置がシートの範囲を外れます");
        // Unsigned addition wraps, so a negative delta subtracts: 500 with -100 gives 400.
        Set64(index, at, offset + static_cast<std::uint64_t>(delta));
    }
    return index;
}

}  // namespace engine::xlsb
