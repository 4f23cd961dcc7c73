/*
 * Converts integers to and from ZIP's byte order and names the format's signatures, sizes and
 * flags. Values are put together byte by byte, so neither the host's byte order nor the pointer's
 * alignment matters. The wider functions build on the 16-bit ones. Get and Set check no bounds:
 * the caller must provide the full width at p, while Put grows the string itself.
 */
#pragma once
// Little-endian fields of ZIP records.
#include <cstdint>
#include <string>

namespace engine::zip::detail {

// Bytes 34 12 give 0x1234. Read as plain char, a byte of 0x80 or more could be negative and spoil
// the upper bits.
inline std::uint16_t Get16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
inline std::uint32_t Get32(const char* p) {
    // Widened before the shift, since a 16-bit value would be promoted to signed int and could
    // overflow.
    return static_cast<std::uint32_t>(Get16(p)) | (static_cast<std::uint32_t>(Get16(p + 2)) << 16);
}
inline std::uint64_t Get64(const char* p) {
    return static_cast<std::uint64_t>(Get32(p)) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

inline void Set16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
inline void Set32(char* p, std::uint32_t v) {
    Set16(p, static_cast<std::uint16_t>(v & 0xFFFF));
    Set16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void Set64(char* p, std::uint64_t v) {
    Set32(p, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
    Set32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

inline void Put16(std::string& s, std::uint16_t v) {
    char b[2];
    Set16(b, v);
    s.append(b, 2);
}
inline void Put32(std::string& s, std::uint32_t v) {
    char b[4];
    Set32(b, v);
    s.append(b, 4);
}
inline void Put64(std::string& s, std::uint64_t v) {
    char b[8];
    Set64(b, v);
    s.append(b, 8);
}

// Stored low byte first, so 0x04034b50 appears in the file as 50 4B 03 04, beginning with "PK".
inline constexpr std::uint32_t kLocalSig = 0x04034b50;
inline constexpr std::uint32_t kCentralSig = 0x02014b50;
inline constexpr std::uint32_t kEndSig = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSig = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
inline constexpr std::uint32_t kDescriptorSig = 0x08074b50;
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;

// Fixed parts only: names, extra fields and comments come on top.
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;

// Masks for bits 0, 3, 6 and 11 of an entry's general purpose flags.
inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

}  // namespace engine::zip::detail
