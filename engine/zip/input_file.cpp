/*
 * Serves byte ranges from memory where the file was small enough to read whole, otherwise from one
 * stream whose position is remembered. Calls to ReadAt on one object must not overlap, as they
 * share that stream and position_.
 */
#include "engine/zip/input_file.h"

#include <cstring>

#include "engine/zip/error.h"

namespace engine::zip::detail {

using namespace deflate;

InputFile::InputFile(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    if (!in_) throw Error("ファイルを開けません");
    in_.seekg(0, std::ios::end);
    const auto end = in_.tellg();
    if (!in_ || end < 0) throw Error("ファイルを読めません");
    size_ = static_cast<std::uint64_t>(end);
    if (size_ <= kReadWholeUpTo) {
        ScratchBuffer whole(static_cast<std::size_t>(size_));
        // whole_ is still empty here, so this call reads from the stream.
        ReadAt(0, whole.data(), static_cast<std::size_t>(size_));
        whole_.emplace(std::move(whole));
        in_.close();  // nothing more to read from it
    }
}

void InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    if (n == 0) return;
    // Subtracting avoids an overflow of offset + n: with size 100, offset 90 and n = 20, 20 > 10
    // throws.
    if (offset > size_ || n > size_ - offset) throw Error("ZIP 形式が壊れています (ファイルが途中で切れています)");
    if (whole_) {
        std::memcpy(buffer, whole_->data() + offset, n);
        return;
    }
    if (position_ != offset) {
        // Stays unset until a read succeeds, so a failure forces a new seek next time.
        position_.reset();
        // A stream left in a failed state would refuse the seek.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
    }
    in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
    if (!in_ || static_cast<std::size_t>(in_.gcount()) != n) {
        position_.reset();
        throw Error("ファイルを読めません");
    }
    position_ = offset + n;
}

}  // namespace engine::zip::detail
