#pragma once
// CRC-32 of content, continued over consecutive pieces (libdeflate's,
// which uses the processor's carry-less multiply where there is one: several
// times zlib's speed, and every byte of every changed part passes through it
// more than once).
#include <cstddef>
#include <cstdint>

namespace engine::deflate {

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t n);

}  // namespace engine::deflate
