/*
 * Forwards to libdeflate; a checksum over several pieces starts from 0.
 */
#include "engine/deflate/crc.h"

#include <libdeflate.h>

namespace engine::deflate {

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t n) {
    return libdeflate_crc32(crc, data, n);
}

}  // namespace engine::deflate
