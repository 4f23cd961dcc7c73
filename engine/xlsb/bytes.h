/*
 * Converts between payload bytes and unsigned integers or doubles, building each wider width from
 * two halves of the narrower one, low half first. The Put functions overwrite bytes the string
 * already has and do not grow it, so a payload must have its full size before they are used.
 */
#pragma once
// Little-endian fields at fixed offsets of a record payload. Callers check
// the payload's size first.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine::xlsb {

// Going through unsigned char keeps a byte of 0xFF at 255; a signed char would widen to 0xFFFFFFFF
// and swamp the bits ORed in beside it.
inline std::uint32_t GetU8(std::string_view p, std::size_t at) { return static_cast<unsigned char>(p[at]); }
inline std::uint32_t GetU16(std::string_view p, std::size_t at) { return GetU8(p, at) | GetU8(p, at + 1) << 8; }
inline std::uint32_t GetU32(std::string_view p, std::size_t at) {
    return GetU16(p, at) | static_cast<std::uint32_t>(GetU16(p, at + 2)) << 16;
}
inline std::uint64_t GetU64(std::string_view p, std::size_t at) {
    return GetU32(p, at) | static_cast<std::uint64_t>(GetU32(p, at + 4)) << 32;
}
inline double GetDouble(std::string_view p, std::size_t at) {
    // The bit pattern is copied, not converted: 0x3FF0000000000000 becomes 1.0.
    const std::uint64_t bits = GetU64(p, at);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void PutU8(std::string& p, std::size_t at, std::uint32_t v) { p[at] = static_cast<char>(v & 0xFF); }
inline void PutU16(std::string& p, std::size_t at, std::uint32_t v) {
    PutU8(p, at, v);
    PutU8(p, at + 1, v >> 8);
}
inline void PutU32(std::string& p, std::size_t at, std::uint32_t v) {
    PutU16(p, at, v);
    PutU16(p, at + 2, v >> 16);
}
inline void PutU64(std::string& p, std::size_t at, std::uint64_t v) {
    PutU32(p, at, static_cast<std::uint32_t>(v));
    PutU32(p, at + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void PutDouble(std::string& p, std::size_t at, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    PutU64(p, at, bits);
}

}  // namespace engine::xlsb
