/*
 * Loads the mini FAT by following its chain through the FAT, then decoding its sectors in chain
 * order into one flat table indexed by mini sector number.
 */
#include "mini_stream.h"

#include <string>

#include "engine/little_endian.h"
#include "sectors.h"

namespace engine::cfb::detail {

MiniFat ReadMiniFat(Source& file, const Header& h, const Fat& fat, SectorOwners& owners) {
    MiniFat mini;
    // Some writers mark "no mini FAT" with FREESECT instead of ENDOFCHAIN.
    if (h.firstMiniFatSector == kFreeSect) return mini;
    mini.sectors = FollowChain(fat.table, h.firstMiniFatSector, owners, kOwnerMiniFat);
    const std::uint32_t perSector = h.EntriesPerSector();
    mini.table.resize(mini.sectors.size() * perSector);
    std::string buffer(h.sectorSize, '\0');
    for (std::size_t i = 0; i < mini.sectors.size(); ++i) {
        // The header fills the first sector's space, hence the + 1: with 512-byte sectors, sector
        // 2 starts at 1536.
        file.ReadAt((static_cast<std::uint64_t>(mini.sectors[i]) + 1) * h.sectorSize, buffer.data(), buffer.size());
        for (std::uint32_t j = 0; j < perSector; ++j) mini.table[i * perSector + j] = Get32(buffer.data() + 4 * j);
    }
    return mini;
}

}  // namespace engine::cfb::detail
