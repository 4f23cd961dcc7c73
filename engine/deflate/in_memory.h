#pragma once
// Whole streams compressed and inflated in one call, with libdeflate: faster
// than zlib's streaming for content that fits in memory.
#include <cstddef>
#include <cstdint>

#include "engine/deflate/scratch.h"

namespace engine::deflate {

// Content up to this size is held and compressed, or checked, in memory.
inline constexpr std::uint64_t kInMemoryLimit = std::uint64_t{1} << 20;

// `data` compressed as one complete deflate stream; its length in *length.
ScratchBuffer CompressInMemory(const char* data, std::size_t n, std::size_t* length);

// Inflates one complete deflate stream into `out` (room for `room` bytes);
// false where libdeflate finds it damaged or larger than `room`.
bool InflateInMemory(const char* data, std::size_t n, char* out, std::size_t room, std::size_t* used, std::size_t* produced);

}  // namespace engine::deflate
