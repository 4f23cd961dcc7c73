/*
 * Serves byte ranges of an archive from one in-memory copy or from its source, a choice made once,
 * by size, in the constructor.
 */
#include "engine/zip/input_file.h"

#include <cstring>

#include "engine/zip/error.h"

namespace engine::zip::detail {

using namespace deflate;

InputFile::InputFile(std::shared_ptr<ByteSource> source) : source_(std::move(source)) {
    size_ = source_->Size();
    if (size_ <= kReadWholeUpTo) {
        ScratchBuffer whole(static_cast<std::size_t>(size_));
        // whole_ is still empty here, so this read goes to source_; with size 0 it returns early.
        ReadAt(0, whole.data(), static_cast<std::size_t>(size_));
        whole_.emplace(std::move(whole));
        source_.reset();  // nothing more to read from it
    }
}

void InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    if (n == 0) return;
    // Subtracting from size_ instead of adding offset + n keeps a huge offset from wrapping round
    // and passing.
    if (offset > size_ || n > size_ - offset) throw Error("ZIP 形式が壊れています (ファイルが途中で切れています)");
    if (whole_) {
        std::memcpy(buffer, whole_->data() + offset, n);
        return;
    }
    source_->ReadAt(offset, buffer, n);
}

}  // namespace engine::zip::detail
