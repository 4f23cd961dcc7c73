/*
 * Joins and splits CRC-32 values with zlib's crc32_combine, working from lengths alone without
 * reading content.
 */
#include "engine/deflate/crc_algebra.h"

#include <zlib.h>

#include <limits>

namespace engine::deflate {

bool CrcLengthSupported(std::uint64_t length) {
    return length <= static_cast<std::uint64_t>(std::numeric_limits<z_off_t>::max());
}

std::uint32_t CrcOfJoined(std::uint32_t headCrc, std::uint32_t tailCrc, std::uint64_t tailLength) {
    // The cast to z_off_t can cut off a large length, so CrcLengthSupported must hold for
    // tailLength first.
    return static_cast<std::uint32_t>(crc32_combine(headCrc, tailCrc, static_cast<z_off_t>(tailLength)));
}

std::uint32_t CrcOfTail(std::uint32_t wholeCrc, std::uint32_t headCrc, std::uint64_t tailLength) {
    // Combining with an empty-data CRC (0) only shifts the head's CRC.
    return wholeCrc ^ CrcOfJoined(headCrc, 0, tailLength);
}

}  // namespace engine::deflate
