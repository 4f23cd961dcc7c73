#pragma once
// Little-endian fields, as every format and container the engine reads stores
// its numbers: at a pointer, at an offset of a string, or appended to one.
// None of these checks bounds; callers check the size of what they read first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

inline std::uint16_t Get16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
inline std::uint32_t Get32(const char* p) {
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

inline void Append16(std::string& s, std::uint16_t v) {
    char b[2];
    Set16(b, v);
    s.append(b, 2);
}
inline void Append32(std::string& s, std::uint32_t v) {
    char b[4];
    Set32(b, v);
    s.append(b, 4);
}
inline void Append64(std::string& s, std::uint64_t v) {
    char b[8];
    Set64(b, v);
    s.append(b, 8);
}

// At offset `at` of a record or structure held in a string.
inline std::uint8_t Get8(std::string_view s, std::size_t at) { return static_cast<std::uint8_t>(s[at]); }
inline std::uint16_t Get16(std::string_view s, std::size_t at) { return Get16(s.data() + at); }
inline std::uint32_t Get32(std::string_view s, std::size_t at) { return Get32(s.data() + at); }
inline std::uint64_t Get64(std::string_view s, std::size_t at) { return Get64(s.data() + at); }
inline double GetDouble(std::string_view s, std::size_t at) {
    const std::uint64_t bits = Get64(s, at);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void Set8(std::string& s, std::size_t at, std::uint8_t v) { s[at] = static_cast<char>(v); }
inline void Set16(std::string& s, std::size_t at, std::uint16_t v) { Set16(s.data() + at, v); }
inline void Set32(std::string& s, std::size_t at, std::uint32_t v) { Set32(s.data() + at, v); }
inline void Set64(std::string& s, std::size_t at, std::uint64_t v) { Set64(s.data() + at, v); }
inline void SetDouble(std::string& s, std::size_t at, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    Set64(s, at, bits);
}

}  // namespace engine
