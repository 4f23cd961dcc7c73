#pragma once
// The FAT (the next-sector table of the file's sectors) and the DIFAT that
// lists the FAT's own sectors: the header's first 109 entries, then a chain
// of DIFAT sectors whose last entry links to the next one.
#include <cstdint>
#include <vector>

#include "chain.h"
#include "header.h"
#include "source.h"

namespace engine::cfb::detail {

struct Fat {
    std::vector<std::uint32_t> fatSectors;    // in table order
    std::vector<std::uint32_t> difatSectors;  // in chain order
    std::vector<std::uint32_t> table;         // one entry per sector the FAT covers
};

// Reads the DIFAT and the FAT, claiming their sectors in `owners`.
Fat ReadFat(Source& file, const Header& header, SectorOwners& owners);

}  // namespace engine::cfb::detail
