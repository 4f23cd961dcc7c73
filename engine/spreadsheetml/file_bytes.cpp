/*
 * Reads small pieces at given offsets through one open stream. Each read seeks for itself, so
 * calls may come in any order.
 */
#include "engine/spreadsheetml/file_bytes.h"

#include <algorithm>

#include "engine/spreadsheetml/error.h"

namespace engine::spreadsheetml {

FileBytes::FileBytes(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    if (!in_) throw Error("ファイルを読み込めません");
}

std::string FileBytes::Read(std::uint64_t offset, std::uint64_t length) {
    // A short read leaves the stream failed; without this every later read would fail too.
    in_.clear();
    std::string bytes(length, '\0');
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(bytes.data(), static_cast<std::streamsize>(length));
    if (static_cast<std::uint64_t>(in_.gcount()) != length) throw Error("ファイルが途中で切れています");
    return bytes;
}

std::string FileBytes::BlanksBefore(std::uint64_t offset) {
    // Near the start of the file there are fewer bytes: for offset 10, bytes 0 to 9 are read.
    const std::uint64_t length = std::min<std::uint64_t>(offset, 256);
    const std::string bytes = Read(offset - length, length);
    std::size_t from = bytes.size();
    while (from > 0 && (bytes[from - 1] == ' ' || bytes[from - 1] == '\t' || bytes[from - 1] == '\r' ||
                        bytes[from - 1] == '\n'))
        --from;
    return bytes.substr(from);
}

}  // namespace engine::spreadsheetml
