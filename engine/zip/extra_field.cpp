/*
 * Both functions walk blocks of a 2-byte id, a 2-byte size and the data, and stop at the first
 * block that would run past the end.
 */
#include "engine/zip/extra_field.h"

#include "engine/little_endian.h"

namespace engine::zip::detail {

std::optional<ExtraBlock> FindExtra(std::string_view extra, std::uint16_t id) {
    std::size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        const std::uint16_t blockId = Get16(extra.data() + pos);
        const std::size_t size = Get16(extra.data() + pos + 2);
        if (pos + 4 + size > extra.size()) break;
        // The offset skips the 4-byte header: a block at 0 has its data at 4.
        if (blockId == id) return ExtraBlock{pos + 4, size};
        pos += 4 + size;
    }
    return std::nullopt;
}

std::string WithoutExtra(std::string_view extra, std::uint16_t id) {
    std::string out;
    std::size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        const std::uint16_t blockId = Get16(extra.data() + pos);
        const std::size_t size = Get16(extra.data() + pos + 2);
        if (pos + 4 + size > extra.size()) break;
        if (blockId != id) out.append(extra.substr(pos, 4 + size));
        pos += 4 + size;
    }
    // Here pos is at the truncated tail, or at the end, where substr gives an empty view.
    out.append(extra.substr(pos));
    return out;
}

}  // namespace engine::zip::detail
