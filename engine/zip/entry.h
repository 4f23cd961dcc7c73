#pragma once
// One entry of an archive's central directory, with what is needed to copy
// it byte for byte.
#include <cstdint>
#include <string>

namespace engine::zip {

struct Entry {
    std::string name;                    // as stored (UTF-8 or CP437 bytes as is)
    std::uint16_t method = 0;            // 0 stored, 8 deflate; others refused when read
    std::uint16_t flags = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;

    std::uint64_t dataOffset = 0;        // first byte of the compressed data
    std::uint32_t descriptorLength = 0;  // data descriptor after the data: 0, 12, 16, 20 or 24 bytes
    std::string centralRecord;           // the central directory record as stored

    // One past the last byte of this entry (local header, data, descriptor).
    std::uint64_t End() const { return dataOffset + compressedSize + descriptorLength; }
};

}  // namespace engine::zip
