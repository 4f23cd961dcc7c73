/*
 * Loads the whole FAT into one table. The list of FAT sectors is gathered first, from the header
 * and then from the DIFAT chain, and the sectors are claimed before their contents are read in
 * list order.
 */
#include "fat.h"

#include <string>

#include "compound_file.h"
#include "engine/little_endian.h"
#include "sectors.h"

namespace engine::cfb::detail {

namespace {

std::uint64_t SectorOffset(const Header& h, std::uint32_t sector) {
    // Sector 0 starts after the header block, at byte 512 when sectors have 512 bytes.
    return (static_cast<std::uint64_t>(sector) + 1) * h.sectorSize;
}

std::vector<std::uint32_t> ReadFatSectorList(Source& file, const Header& h, SectorOwners& owners,
                                             std::vector<std::uint32_t>& difatSectors) {
    const std::uint32_t count = h.numFatSectors;
    // Both counts come from the file; bounding them by the number of sectors it has also bounds
    // the allocation below.
    if (count == 0 || count > owners.Count()) throw Error("FAT の大きさが不正です");
    if (h.numDifatSectors > owners.Count()) throw Error("DIFAT の大きさが不正です");
    std::vector<std::uint32_t> list;
    list.reserve(count);
    for (std::size_t i = 0; i < kHeaderDifatEntries && list.size() < count; ++i) list.push_back(h.difat[i]);

    // The last slot of a DIFAT sector is the link. A 512-byte sector holds 128 values: 127 FAT
    // sectors, then the link at byte 508.
    const std::uint32_t perSector = h.EntriesPerSector() - 1;
    std::string buffer(h.sectorSize, '\0');
    std::uint32_t next = h.firstDifatSector;
    while (list.size() < count) {
        // The header promised more FAT sectors than the chain has listed so far.
        if (next == kEndOfChain || next == kFreeSect) throw Error("DIFAT が途中で終わっています");
        owners.Claim(next, kOwnerDifat);  // a DIFAT chain that loops ends here
        difatSectors.push_back(next);
        file.ReadAt(SectorOffset(h, next), buffer.data(), buffer.size());
        for (std::uint32_t i = 0; i < perSector && list.size() < count; ++i) list.push_back(Get32(buffer.data() + 4 * i));
        next = Get32(buffer.data() + 4 * perSector);
    }
    if (difatSectors.size() > h.numDifatSectors) throw Error("DIFAT の大きさが不正です");
    // A FAT sector listed twice, or one that is also a DIFAT sector, is refused here.
    for (std::uint32_t s : list) owners.Claim(s, kOwnerFat);
    return list;
}

}  // namespace

Fat ReadFat(Source& file, const Header& h, SectorOwners& owners) {
    Fat fat;
    fat.fatSectors = ReadFatSectorList(file, h, owners, fat.difatSectors);
    const std::uint32_t perSector = h.EntriesPerSector();
    fat.table.resize(static_cast<std::size_t>(fat.fatSectors.size()) * perSector);
    std::string buffer(h.sectorSize, '\0');
    for (std::size_t i = 0; i < fat.fatSectors.size(); ++i) {
        file.ReadAt(SectorOffset(h, fat.fatSectors[i]), buffer.data(), buffer.size());
        // List order gives the sector numbers: with 128 entries per sector, slot 5 of FAT sector 2
        // describes file sector 261.
        for (std::uint32_t j = 0; j < perSector; ++j) fat.table[i * perSector + j] = Get32(buffer.data() + 4 * j);
    }
    return fat;
}

}  // namespace engine::cfb::detail
