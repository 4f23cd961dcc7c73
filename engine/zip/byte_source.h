#pragma once
// Where an archive's bytes come from and where a rewrite's go: the file
// itself, or a layer between (a decrypting reader, an encrypting writer) that
// the container knows nothing about.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine::zip {

// Random access to the archive's bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly n bytes at offset (inside Size()); raises platform::Error when it cannot.
    virtual void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
};

// Reads the complete written file (by its temporary name) before it replaces
// the target; raises platform::Error when it is not what was meant.
using CommitCheck = std::function<void(const std::filesystem::path& written)>;

// Where a rewrite writes the new archive, front to back.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(const void* data, std::size_t n) = 0;
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    // Archive bytes written so far.
    virtual std::uint64_t Written() const = 0;
    // Completes the file and, once `check` passed, puts it in the target's
    // place. Without Commit the target stays as it was.
    virtual void Commit(const CommitCheck& check) = 0;
};

// How the archive's bytes are held in a file: as they are, or inside a
// container of their own (an encrypted package).
class Container {
public:
    virtual ~Container() = default;
    // The archive's bytes held in `file`; raises platform::Error.
    virtual std::shared_ptr<ByteSource> Open(const std::filesystem::path& file) const = 0;
    // A new file for `target` holding an archive that replaces the one read
    // from `source` (normally the same path).
    virtual std::unique_ptr<ByteSink> Create(const std::filesystem::path& source,
                                             const std::filesystem::path& target) const = 0;
};

// The archive is the file itself.
std::shared_ptr<const Container> PlainFile();

}  // namespace engine::zip
