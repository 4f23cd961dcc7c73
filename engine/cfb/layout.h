#pragma once
// Where a rewrite puts things: the new allocation tables and which sectors
// of the new file differ from the original's. Nothing moves: the edited
// stream keeps its sectors as far as they go, new sectors are appended at
// the end of the file (and new mini sectors at the end of the mini stream).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "header.h"
#include "impl.h"

namespace engine::cfb::detail {

enum class SectorKind : std::uint8_t { Fat, Difat, MiniFat, Directory, Stream, MiniStream };

struct GeneratedSector {
    std::uint32_t sector;  // in the new file
    SectorKind kind;
    std::uint32_t index;  // position in the FAT, DIFAT, mini FAT, directory, stream or mini stream chain
};

struct Layout {
    Header header;
    std::uint32_t sectorCount = 0;  // sectors of the new file
    std::uint64_t size = 0;         // bytes of the new file
    std::vector<std::uint32_t> fat, fatSectors, difatSectors;
    std::vector<std::uint32_t> miniFat, miniFatSectors;
    std::vector<std::uint32_t> rootChain;    // the mini stream's sectors
    std::vector<std::uint32_t> streamChain;  // the edited stream's sectors or mini sectors
    bool streamInMiniStream = false;
    std::map<std::uint32_t, std::string> entries;  // directory entries that change: index -> 128 bytes
    std::vector<GeneratedSector> generated;  // sorted by sector, one each: what it holds now
    std::map<std::uint32_t, std::uint32_t> dirtyMini;    // mini sector -> its position in the stream
};

// Plans the rewrite of stream `entry` to `newSize` bytes, whose bytes in
// [dirtyBegin, dirtyEnd) may differ from the original at the same offsets.
Layout PlanRewrite(const CompoundFile::Impl& file, std::uint32_t entry, std::uint64_t newSize,
                   std::uint64_t dirtyBegin, std::uint64_t dirtyEnd);

}  // namespace engine::cfb::detail
