#pragma once
// Writes a file's new content to a hidden temporary file beside it and, on
// Commit, flushes it to disk and renames it over the target, keeping the
// target's permissions. Until Commit succeeds the target is untouched; the
// temporary file is removed on every path that does not commit.
//
// A target that is a symbolic link is written through: the temporary file
// lies beside the file the link names and replaces that file; the link stays.
// A link whose file cannot be found raises platform::Error.
//
// The temporary name starts with "." (hidden on POSIX; on Windows the hidden
// attribute is set) and contains no ".xls", so a file left behind by a crash
// is never taken for a workbook.
//
// The folder is not flushed after each rename but once for many (see
// FlushReplacedFolders): each file is flushed before its rename, so its name
// points either to the intact original or to the complete new file, never to
// a mix, whether or not the rename has reached the disk yet.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Reads a complete written file (by its temporary name) and raises
// platform::Error when it is not what was meant to be written.
using WrittenCheck = std::function<void(const std::filesystem::path& written)>;

class ReplacementFile {
public:
    explicit ReplacementFile(const std::filesystem::path& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    std::uint64_t Written() const { return written_; }
    // Over or from bytes already written (a container whose header is known
    // last, a checksum over what it wrote): the next Write still appends.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    void ReadAt(std::uint64_t offset, void* data, std::size_t size);
    // `check`, if any, reads the complete file before the rename (on Windows
    // once it is closed; elsewhere while it goes to disk, before the flush
    // that the rename waits for); an error it raises leaves the target
    // untouched and removes the file.
    void Commit(const WrittenCheck& check = {});

    const std::filesystem::path& TemporaryPath() const { return temp_; }

private:
    void WriteThrough(const char* data, std::size_t size);  // to the file, unbuffered
    void FlushBuffer();
    void Discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::uint64_t written_ = 0;
    // Small writes (record headers, directory records) are gathered here so
    // that they cost one system call between them, not one each.
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Makes the renames committed so far durable: flushes each folder that had
// files replaced since the last flush, once. Call it at the end of a batch of
// files. It also runs by itself at a Commit a second or more after the first
// rename still waiting, and when the program exits normally. (Windows writes
// each rename through at once: nothing to do.)
void FlushReplacedFolders();

}  // namespace platform
