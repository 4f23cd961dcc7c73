#pragma once
// The 512-byte header at the start of a compound file.
#include <array>
#include <cstdint>

namespace engine::cfb::detail {

inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kHeaderDifatEntries = 109;
inline constexpr std::uint32_t kMiniSectorSize = 64;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;

struct Header {
    std::uint16_t major = 3;
    std::uint32_t sectorSize = 512;
    std::uint32_t numDirSectors = 0;
    std::uint32_t numFatSectors = 0;
    std::uint32_t firstDirSector = 0;
    std::uint32_t firstMiniFatSector = 0;
    std::uint32_t numMiniFatSectors = 0;
    std::uint32_t firstDifatSector = 0;
    std::uint32_t numDifatSectors = 0;
    std::array<std::uint32_t, kHeaderDifatEntries> difat{};

    std::uint32_t EntriesPerSector() const { return sectorSize / 4; }
};

// Parses and checks the header's fixed fields (512 bytes).
Header ParseHeader(const char* bytes);
// Writes the fields a rewrite may change (FAT, mini FAT and DIFAT
// locations and counts) into a copy of the original header.
void PatchHeader(char* bytes, const Header& header);

}  // namespace engine::cfb::detail
