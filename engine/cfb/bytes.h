/*
 * Reads and writes integers byte by byte, so neither the host's byte order nor the alignment of
 * the pointer matters, and names the sector numbers with a special meaning.
 */
#pragma once
// Little-endian fields of compound-file structures.
#include <cstdint>

namespace engine::cfb::detail {

inline std::uint16_t Get16(const char* p) {
    // Plain char may be signed; a byte of 0x80 or more would then widen to a negative number.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
inline std::uint32_t Get32(const char* p) {
    // Widened before the shift, which could overflow a signed int.
    return static_cast<std::uint32_t>(Get16(p)) | (static_cast<std::uint32_t>(Get16(p + 2)) << 16);
}
inline std::uint64_t Get64(const char* p) {
    return static_cast<std::uint64_t>(Get32(p)) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}
inline void Set32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Set64(char* p, std::uint64_t v) {
    Set32(p, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
    Set32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Special sector numbers.
inline constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
// Same value as kFreeSect, but used for directory links, not table entries.
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Sectors needed for `size` bytes, without overflow for any 64-bit size.
inline std::uint64_t UnitsFor(std::uint64_t size, std::uint32_t unit) {
    // 1024 bytes in units of 512 give 2, 1025 give 3.
    return size / unit + (size % unit != 0 ? 1 : 0);
}

}  // namespace engine::cfb::detail
