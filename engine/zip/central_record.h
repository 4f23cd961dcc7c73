#pragma once
// Layout of a central directory record, including where its ZIP64 extra
// block keeps each 64-bit value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::zip::detail {

struct CentralLayout {
    std::size_t nameLength = 0, extraLength = 0, commentLength = 0;
    std::size_t Size() const;
    std::size_t ExtraStart() const;
    // Positions, within the record, of the 64-bit values the ZIP64 block holds.
    std::optional<std::size_t> zip64Uncompressed, zip64Compressed, zip64Offset, zip64Disk;
};

// `record` starts at a central header and holds at least its fixed part.
// Throws Error when the record runs past `record` or a ZIP64 block lacks a
// value the header defers to it.
CentralLayout LayoutOf(std::string_view record);

struct CentralValues {
    std::uint64_t compressedSize, uncompressedSize, localHeaderOffset;
    std::uint32_t disk;
};
CentralValues ValuesOf(std::string_view record, const CentralLayout& layout);

}  // namespace engine::zip::detail
