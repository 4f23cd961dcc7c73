#pragma once
// Bytes read at given offsets: the file itself, a stream inside it, or the
// image of a file about to be written (checked before it is written).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace engine::cfb::detail {

class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly n bytes at offset; cfb::Error past the end.
    virtual void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
    // Lets go of the file so it can be replaced; later reads fail.
    virtual void Close() {}
};

class FileSource : public Source {
public:
    explicit FileSource(const std::filesystem::path& path);  // throws cfb::Error
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;
    void Close() override;

private:
    std::ifstream in_;
    bool closed_ = false;
    std::uint64_t size_ = 0;
};

}  // namespace engine::cfb::detail
