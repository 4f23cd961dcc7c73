#pragma once
// Fields of record payloads, on the engine's little-endian helpers, with the
// bounds checked: a field past the payload's end is damage, not a crash.
// And whole records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/biff/error.h"
#include "engine/little_endian.h"

namespace engine::biff {

inline std::uint16_t GetU16(std::string_view data, std::size_t at) {
    if (at + 2 > data.size()) throw Error("レコードが短すぎます");
    return Get16(data, at);
}

inline std::uint32_t GetU32(std::string_view data, std::size_t at) {
    if (at + 4 > data.size()) throw Error("レコードが短すぎます");
    return Get32(data, at);
}

inline std::uint8_t GetU8(std::string_view data, std::size_t at) {
    if (at >= data.size()) throw Error("レコードが短すぎます");
    return Get8(data, at);
}

// Writing past the end throws std::out_of_range, as std::string::at does.
inline void PutU16(std::string& data, std::size_t at, std::uint16_t value) {
    data.at(at + 1);
    Set16(data, at, value);
}

inline void PutU32(std::string& data, std::size_t at, std::uint32_t value) {
    data.at(at + 3);
    Set32(data, at, value);
}

inline void AppendU16(std::string& data, std::uint16_t value) { Append16(data, value); }

// A whole record: header (id, size) and payload.
inline std::string EncodeRecord(std::uint16_t id, std::string_view payload) {
    std::string out;
    AppendU16(out, id);
    AppendU16(out, static_cast<std::uint16_t>(payload.size()));
    out.append(payload);
    return out;
}

}  // namespace engine::biff
