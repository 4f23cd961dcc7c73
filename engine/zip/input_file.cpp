#include "engine/zip/input_file.h"

#include "engine/zip/error.h"

namespace engine::zip::detail {

InputFile::InputFile(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    if (!in_) throw Error("ファイルを開けません");
    in_.seekg(0, std::ios::end);
    const auto end = in_.tellg();
    if (!in_ || end < 0) throw Error("ファイルを読めません");
    size_ = static_cast<std::uint64_t>(end);
}

void InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    if (n == 0) return;
    if (offset > size_ || n > size_ - offset) throw Error("ZIP 形式が壊れています (ファイルが途中で切れています)");
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
    if (!in_ || static_cast<std::size_t>(in_.gcount()) != n) throw Error("ファイルを読めません");
}

}  // namespace engine::zip::detail
