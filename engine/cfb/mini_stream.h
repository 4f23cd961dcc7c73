#pragma once
// The mini FAT: the next-sector table of the 64-byte mini sectors inside the
// mini stream (the root entry's stream), where streams under 4096 bytes live.
#include <cstdint>
#include <vector>

#include "chain.h"
#include "fat.h"
#include "header.h"
#include "source.h"

namespace engine::cfb::detail {

struct MiniFat {
    std::vector<std::uint32_t> sectors;  // the mini FAT's own chain of file sectors
    std::vector<std::uint32_t> table;
};

// Reads the mini FAT's chain (claiming its sectors) and its entries.
MiniFat ReadMiniFat(Source& file, const Header& header, const Fat& fat, SectorOwners& owners);

}  // namespace engine::cfb::detail
