#pragma once
// The BIFF12 record: a type of 1-2 bytes and a size of 1-4 bytes, each byte
// carrying 7 bits with the top bit saying another byte follows, then the
// payload ([MS-XLSB] 2.1.4).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::xlsb {

inline constexpr std::uint32_t kMaxRecordSize = 0x0FFFFFFF;

struct RecordHeader {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    unsigned length = 0;  // bytes of the header itself
};

// The header at the start of `data`; nullopt when `data` ends inside it.
// Raises xlsb::Error when the type or the size runs over its bytes.
std::optional<RecordHeader> ReadHeader(std::string_view data);

std::string EncodeHeader(std::uint32_t type, std::uint32_t size);
std::string EncodeRecord(std::uint32_t type, std::string_view payload);

// A record found in a part: where it starts and how long it is.
struct Record {
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    unsigned headerLength = 0;
    std::uint32_t size = 0;

    std::uint64_t PayloadOffset() const { return offset + headerLength; }
    std::uint64_t End() const { return PayloadOffset() + size; }
    std::uint64_t Length() const { return headerLength + std::uint64_t{size}; }
};

}  // namespace engine::xlsb
