#pragma once
// A stream's new content: the original stream with byte-range edits applied,
// read on demand so that a large stream is never held in memory.
#include <cstdint>
#include <memory>
#include <vector>

#include "compound_file.h"
#include "source.h"

namespace engine::cfb::detail {

class EditedStream : public Source {
public:
    // Raises cfb::Error when the edits are unsorted, overlap or reach past
    // the original's end.
    EditedStream(std::shared_ptr<Source> original, const std::vector<StreamEdit>& edits);
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;

    // The new content's range that can differ from the original at the same
    // offsets: empty when nothing changes; to the end when the length changes.
    std::uint64_t DirtyBegin() const { return dirtyBegin_; }
    std::uint64_t DirtyEnd() const { return dirtyEnd_; }

private:
    struct Piece {
        std::uint64_t start = 0;        // in the new content
        std::uint64_t length = 0;
        std::uint64_t original = 0;     // offset in the original, when text is null
        const std::string* text = nullptr;
    };
    std::shared_ptr<Source> original_;
    std::vector<Piece> pieces_;
    std::uint64_t size_ = 0;
    std::uint64_t dirtyBegin_ = 0;
    std::uint64_t dirtyEnd_ = 0;
};

}  // namespace engine::cfb::detail
