/*
 * Presents an edited stream as an ordered list of pieces, each either a kept range of the original
 * or the text of one edit. The constructor lays the pieces end to end and works out the changed
 * range; ReadAt finds the first piece by binary search and goes on from there.
 */
#include "edited_stream.h"

#include <algorithm>
#include <cstring>

namespace engine::cfb::detail {

EditedStream::EditedStream(std::shared_ptr<Source> original, const std::vector<StreamEdit>& edits)
    : original_(std::move(original)) {
    const std::uint64_t oldSize = original_->Size();
    std::uint64_t at = 0;  // in the original
    auto keep = [&](std::uint64_t end) {
        // Empty ranges add no piece, so every piece has bytes and a distinct start, which the
        // search in ReadAt relies on.
        if (end > at) pieces_.push_back({size_, end - at, at, nullptr});
        size_ += end - at;
    };
    for (const StreamEdit& e : edits) {
        // The variable at is the end of the previous edit, so an offset below it means disorder or
        // overlap. Testing the offset against oldSize first keeps the subtraction from wrapping.
        if (e.offset < at || e.offset > oldSize || e.length > oldSize - e.offset)
            throw Error("ストリームの変更範囲が不正です");
        keep(e.offset);
        // The piece points into the caller's edit, so the edits must outlive this object.
        if (!e.bytes.empty()) pieces_.push_back({size_, e.bytes.size(), 0, &e.bytes});
        size_ += e.bytes.size();
        at = e.offset + e.length;
    }
    const std::uint64_t lastEditEnd = size_;
    keep(oldSize);
    if (!edits.empty()) {
        dirtyBegin_ = edits.front().offset;
        // For a 100-byte original, replacing 10 bytes at 20 by 10 others gives 20 to 30. Inserting
        // 5 there gives 20 to 105, and deleting 5 gives 20 to 100, beyond the new size of 95.
        dirtyEnd_ = size_ == oldSize ? lastEditEnd : std::max(size_, oldSize);
    }
}

void EditedStream::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    if (offset > size_ || n > size_ - offset) throw Error("ストリームの終わりを越えて読もうとしました");
    auto* out = static_cast<char*>(buffer);
    // The piece holding `offset`: the last one starting at or before it.
    std::size_t i = static_cast<std::size_t>(
        std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                         [](std::uint64_t o, const Piece& p) { return o < p.start; }) -
        pieces_.begin() - 1);
    for (; n > 0; ++i) {
        const Piece& p = pieces_[i];
        const std::uint64_t within = offset - p.start;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, p.length - within));
        if (p.text)
            std::memcpy(out, p.text->data() + within, take);
        else
            original_->ReadAt(p.original + within, out, take);
        out += take;
        offset += take;
        n -= take;
    }
}

}  // namespace engine::cfb::detail
