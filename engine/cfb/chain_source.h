#pragma once
// The bytes of a chain of sectors (or of mini sectors inside the mini
// stream) read as one run, through the chain's sector list computed once.
#include <cstdint>
#include <memory>
#include <vector>

#include "compound_file.h"
#include "source.h"

namespace engine::cfb::detail {

class ChainSource : public Source {
public:
    // Sector s of `base` starts at (s + skip) * unit: skip is 1 for file
    // sectors (after the header), 0 for mini sectors. `size` must not exceed
    // the chain's capacity.
    ChainSource(std::shared_ptr<Source> base, std::vector<std::uint32_t> chain, std::uint32_t unit,
                std::uint32_t skip, std::uint64_t size);
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;

private:
    std::shared_ptr<Source> base_;
    std::vector<std::uint32_t> chain_;
    std::uint32_t unit_;
    std::uint32_t skip_;
    std::uint64_t size_;
};

// A stream of the compound file as the public interface shows it.
class StreamReader : public Stream {
public:
    explicit StreamReader(std::shared_ptr<Source> source) : source_(std::move(source)) {}
    std::uint64_t Size() const override { return source_->Size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override { source_->ReadAt(offset, buffer, n); }

private:
    std::shared_ptr<Source> source_;
};

}  // namespace engine::cfb::detail
