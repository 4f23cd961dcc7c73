#pragma once
// A file read at given offsets. Each reader opens its own, so parts can be
// streamed side by side.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace engine::zip::detail {

class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);  // throws Error
    std::uint64_t Size() const { return size_; }
    // Reads exactly n bytes at offset; Error if the file is shorter.
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n);

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

}  // namespace engine::zip::detail
