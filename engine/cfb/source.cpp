/*
 * Serves exact-length reads at any offset of a file, checked against the size taken at opening,
 * until Close makes non-empty and empty reads alike throw.
 */
#include "source.h"

#include "compound_file.h"
#include "platform/file_system.h"

namespace engine::cfb::detail {

FileSource::FileSource(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    const auto facts = platform::FactsOf(path);
    if (!in_ || !facts) throw Error("ファイルを読めません");
    size_ = facts->size;
}

void FileSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    if (closed_) throw Error("ファイルはすでに書き換えられています");
    if (n == 0) return;
    // Comparing with size_ - offset, once offset is known to fit, keeps a huge offset from
    // wrapping the sum.
    if (offset > size_ || n > size_ - offset) throw Error("ファイルが途中で切れています");
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
    if (in_.gcount() != static_cast<std::streamsize>(n)) throw Error("ファイルを読めません");
}

}  // namespace engine::cfb::detail

namespace engine::cfb::detail {

void FileSource::Close() {
    in_.close();
    closed_ = true;
}

}  // namespace engine::cfb::detail
