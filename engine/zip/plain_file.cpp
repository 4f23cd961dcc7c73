/*
 * Implements the container interface for ordinary files: Plain hands out a FileBytes to read an
 * archive and a FileSink to write one. FileBytes takes the size once, on opening, and remembers
 * the stream's position between reads. FileSink passes everything on to a
 * platform::ReplacementFile for the target.
 */
#include <fstream>

#include "engine/zip/byte_source.h"
#include "engine/zip/error.h"
#include "platform/replacement_file.h"

namespace engine::zip {

namespace {

class FileBytes : public ByteSource {
public:
    explicit FileBytes(const std::filesystem::path& path) : in_(path, std::ios::binary) {
        if (!in_) throw Error("ファイルを開けません");
        in_.seekg(0, std::ios::end);
        const auto end = in_.tellg();
        if (!in_ || end < 0) throw Error("ファイルを読めません");
        size_ = static_cast<std::uint64_t>(end);
    }
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        // The constructor leaves position_ at an offset no read asks for, so the first read seeks.
        // clear() comes first because seekg does nothing while an earlier failure is still
        // flagged.
        if (position_ != offset) {
            in_.clear();
            in_.seekg(static_cast<std::streamoff>(offset));
        }
        in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
        if (!in_ || static_cast<std::size_t>(in_.gcount()) != n) {
            // After a failed read the stream's place is unknown, so the next read is made to seek.
            position_ = ~std::uint64_t{0};
            throw Error("ファイルを読めません");
        }
        position_ = offset + n;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    // Where the stream stands, so that reading on from there needs no seek.
    std::uint64_t position_ = ~std::uint64_t{0};
};

class FileSink : public ByteSink {
public:
    explicit FileSink(const std::filesystem::path& target) : out_(target) {}
    void Write(const void* data, std::size_t n) override { out_.Write(data, n); }
    std::uint64_t Written() const override { return out_.Written(); }
    void Commit(const CommitCheck& check) override { out_.Commit(check); }

private:
    platform::ReplacementFile out_;
};

class Plain : public Container {
public:
    std::shared_ptr<ByteSource> Open(const std::filesystem::path& file) const override {
        return std::make_shared<FileBytes>(file);
    }
    std::unique_ptr<ByteSink> Create(const std::filesystem::path&, const std::filesystem::path& target) const override {
        return std::make_unique<FileSink>(target);
    }
};

}  // namespace

std::shared_ptr<const Container> PlainFile() {
    // Plain has no state, so one instance serves all callers.
    static const auto plain = std::make_shared<const Plain>();
    return plain;
}

}  // namespace engine::zip
