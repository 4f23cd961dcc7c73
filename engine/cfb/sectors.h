#pragma once
// Special sector numbers of compound files, and sectors needed for a size.
#include <cstdint>

namespace engine::cfb::detail {

// Special sector numbers.
inline constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Sectors needed for `size` bytes, without overflow for any 64-bit size.
inline std::uint64_t UnitsFor(std::uint64_t size, std::uint32_t unit) {
    return size / unit + (size % unit != 0 ? 1 : 0);
}

}  // namespace engine::cfb::detail
