/*
 * Assembles integers from single bytes and takes them apart again, so results do not depend on the
 * host's byte order or alignment; the 32-bit functions build on the 16-bit ones.
 */
#pragma once
// Little-endian fields of record payloads. Readers check the bounds: a
// field past the payload's end is damage, not a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/biff/error.h"

namespace engine::biff {

inline std::uint16_t GetU16(std::string_view data, std::size_t at) {
    if (at + 2 > data.size()) throw Error("レコードが短すぎます");
    // Without the unsigned casts a byte from 0x80 up could be sign-extended into the high bits: FF
    // 00 must give 0x00FF, not 0xFFFF.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                      static_cast<unsigned char>(data[at + 1]) << 8);
}

inline std::uint32_t GetU32(std::string_view data, std::size_t at) {
    return GetU16(data, at) | static_cast<std::uint32_t>(GetU16(data, at + 2)) << 16;
}

inline std::uint8_t GetU8(std::string_view data, std::size_t at) {
    if (at >= data.size()) throw Error("レコードが短すぎます");
    return static_cast<unsigned char>(data[at]);
}

inline void PutU16(std::string& data, std::size_t at, std::uint16_t value) {
    // at() throws std::out_of_range past the end, so the string never grows here.
    data.at(at) = static_cast<char>(value & 0xFF);
    data.at(at + 1) = static_cast<char>(value >> 8);
}

inline void PutU32(std::string& data, std::size_t at, std::uint32_t value) {
    PutU16(data, at, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(data, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void AppendU16(std::string& data, std::uint16_t value) {
    data.push_back(static_cast<char>(value & 0xFF));
    data.push_back(static_cast<char>(value >> 8));
}

// A whole record: header (id, size) and payload.
inline std::string EncodeRecord(std::uint16_t id, std::string_view payload) {
    std::string out;
    AppendU16(out, id);
    // The size counts the payload alone: 10 bytes of payload make a 14-byte record with size 0A
    // 00. The payload's length must fit in 16 bits.
    AppendU16(out, static_cast<std::uint16_t>(payload.size()));
    out.append(payload);
    return out;
}

}  // namespace engine::biff
