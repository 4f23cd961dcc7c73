/*
 * Walks a linked list of sectors held in an allocation table, claiming each sector before its link
 * is followed.
 */
#include "chain.h"

#include "compound_file.h"
#include "sectors.h"

namespace engine::cfb::detail {

void SectorOwners::Claim(std::uint32_t sector, std::uint32_t owner) {
    if (sector >= owner_.size()) throw Error("セクターの連鎖がファイルの外を指しています");
    // Tested before the general case: meeting its own mark means the chain has come back to
    // itself.
    if (owner_[sector] == owner) throw Error("セクターの連鎖がループしています");
    if (owner_[sector] != kOwnerNone) throw Error("二つの連鎖が同じセクターを使っています");
    owner_[sector] = owner;
}

std::vector<std::uint32_t> FollowChain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                       SectorOwners& owners, std::uint32_t owner) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t s = start; s != kEndOfChain;) {
        // Each sector is claimed once, so the loop ends after at most Count() steps.
        owners.Claim(s, owner);
        // The table may cover fewer sectors than the file has.
        if (s >= table.size()) throw Error("セクターの連鎖がファイルの外を指しています");
        chain.push_back(s);
        s = table[s];
    }
    return chain;
}

}  // namespace engine::cfb::detail
