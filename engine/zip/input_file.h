#pragma once
// An archive's bytes read at given offsets. An archive opens its bytes once
// and every reader of its parts shares them; a small archive is read whole at
// once, so that reading its directory and parts costs no further reads of
// what lies beneath (a file, or a decrypting reader).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/deflate/deflate.h"
#include "engine/zip/byte_source.h"

namespace engine::zip::detail {

// Archives up to this size are read whole when opened.
inline constexpr std::uint64_t kReadWholeUpTo = 256 * 1024;

class InputFile {
public:
    explicit InputFile(std::shared_ptr<ByteSource> source);  // throws Error
    std::uint64_t Size() const { return size_; }
    // Reads exactly n bytes at offset; Error if the file is shorter.
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n);
    // The n bytes at offset where the file is held whole in memory, without
    // a copy: valid as long as this file. nullptr where it is not held (or
    // the range lies outside it).
    const char* Held(std::uint64_t offset, std::size_t n) const {
        return whole_ && offset <= size_ && n <= size_ - offset ? whole_->data() + offset : nullptr;
    }

private:
    std::shared_ptr<ByteSource> source_;
    std::uint64_t size_ = 0;
    std::optional<deflate::ScratchBuffer> whole_;
};

}  // namespace engine::zip::detail
