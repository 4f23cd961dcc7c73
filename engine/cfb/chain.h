#pragma once
// Sector chains: following one through its allocation table, with every
// sector claimed by exactly one chain so that a chain that loops or two
// chains that share a sector are found before anything is read through them.
#include <cstdint>
#include <vector>

namespace engine::cfb::detail {

// Owners of the fixed structures; stream entries own with kOwnerEntry + index.
enum : std::uint32_t {
    kOwnerNone = 0,
    kOwnerFat,
    kOwnerDifat,
    kOwnerDirectory,
    kOwnerMiniFat,
    kOwnerEntry,
};

class SectorOwners {
public:
    explicit SectorOwners(std::uint32_t count) : owner_(count, kOwnerNone) {}
    std::uint32_t Count() const { return static_cast<std::uint32_t>(owner_.size()); }
    std::uint32_t Owner(std::uint32_t sector) const { return owner_[sector]; }
    // Raises cfb::Error when the sector is outside the space or already owned.
    void Claim(std::uint32_t sector, std::uint32_t owner);

private:
    std::vector<std::uint32_t> owner_;
};

// The sectors of the chain starting at `start` (ENDOFCHAIN: none), each
// claimed for `owner`. The length is bounded by the space's sector count.
std::vector<std::uint32_t> FollowChain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                       SectorOwners& owners, std::uint32_t owner);

}  // namespace engine::cfb::detail
