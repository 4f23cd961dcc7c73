/*
 * Serves a stream scattered over the sectors of a base source as if it were contiguous: dividing a
 * position by the unit picks the chain entry, and the remainder is the place inside that sector.
 */
#include "chain_source.h"

#include <algorithm>

#include "sectors.h"

namespace engine::cfb::detail {

ChainSource::ChainSource(std::shared_ptr<Source> base, std::vector<std::uint32_t> chain, std::uint32_t unit,
                         std::uint32_t skip, std::uint64_t size)
    : base_(std::move(base)), chain_(std::move(chain)), unit_(unit), skip_(skip), size_(size) {
    if (UnitsFor(size_, unit_) > chain_.size()) throw Error("ストリームの大きさが連鎖を超えています");
}

void ChainSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    if (offset > size_ || n > size_ - offset) throw Error("ストリームの終わりを越えて読もうとしました");
    auto* out = static_cast<char*>(buffer);
    while (n > 0) {
        const std::uint64_t index = offset / unit_;
        const std::uint32_t within = static_cast<std::uint32_t>(offset % unit_);
        // Consecutive sectors are read in one request.
        std::uint64_t run = 1;
        // With unit 512, skip 1 and chain 5, 6, 9, reading 600 bytes at 500 joins sectors 5 and 6:
        // 524 bytes come from base offset 3572, then 76 from 5120. The last condition stops the
        // search once the run covers n.
        while (index + run < chain_.size() && chain_[index + run] == chain_[index + run - 1] + 1 &&
               run * unit_ - within < n)
            ++run;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, run * unit_ - within));
        base_->ReadAt((static_cast<std::uint64_t>(chain_[index]) + skip_) * unit_ + within, out, take);
        out += take;
        offset += take;
        n -= take;
    }
}

}  // namespace engine::cfb::detail
