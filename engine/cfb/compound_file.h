#pragma once
// A compound file (the container of .xls workbooks): its directory, random
// access to a stream's bytes without loading the file, and a rewrite of one
// stream with byte-range edits that keeps every other stream and every other
// directory entry as it was. Every number read from the file is checked
// before use, so a damaged or hostile file gives cfb::Error, never a crash,
// a hang or an unbounded allocation.
//
// Interface agreed between the compound-file layer and the .xls adapter;
// the implementation lives in this folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/replacement_file.h"

namespace engine::cfb {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

struct DirectoryEntry {
    std::string name;          // UTF-8
    std::uint8_t type = 0;     // 1 storage, 2 stream, 5 root
    std::uint32_t parent = 0;  // index of the storage holding it (0 = root)
    std::uint64_t size = 0;    // stream size (v3: the low 32 bits only)
};

// Random access to one stream.
class Stream {
public:
    virtual ~Stream() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads n bytes at offset; raises cfb::Error past the end or on damage.
    virtual void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
};

// A stream held in memory: a small one made anew.
class BytesStream : public Stream {
public:
    explicit BytesStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;

private:
    std::string bytes_;
};

class CompoundFile {
public:
    // Reads and checks the header, FAT, DIFAT, mini FAT and directory.
    explicit CompoundFile(const std::filesystem::path& path);
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    const std::vector<DirectoryEntry>& Entries() const;
    // A stream directly in the root storage, its name compared without regard
    // to ASCII case; nullopt when there is none.
    std::optional<std::uint32_t> FindRootStream(std::string_view name) const;
    // Whether the root storage holds a storage or stream of that name.
    bool HasRootEntry(std::string_view name) const;
    std::unique_ptr<Stream> OpenStream(std::uint32_t entry) const;

    struct Impl;
    const Impl& Internals() const { return *impl_; }

private:
    std::filesystem::path path_;
    std::unique_ptr<Impl> impl_;
};

// A replacement of `length` bytes of a stream at `offset` by `bytes`
// (length 0 inserts; empty bytes deletes).
struct StreamEdit {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string bytes;
};

// Writes `source` with the stream `entry` edited (edits sorted by offset and
// not overlapping) to `target` (normally source.Path()) through a temporary
// file that replaces it only when fully written and verified. Where the
// stream keeps its length only the edited bytes differ from the original
// file; otherwise only what must move is laid out anew. Every other stream
// keeps its bytes and every other directory entry its bytes. `check` reads
// the written file before it replaces the target. On any failure the target
// is untouched.
void RewriteStream(const CompoundFile& source, std::uint32_t entry, const std::vector<StreamEdit>& edits,
                   const std::filesystem::path& target, const platform::WrittenCheck& check = {});
// When `target` is the source's own file, `source` lets go of it just before
// the replacement (Windows cannot replace an open file) and refuses to read
// from then on, even if the replacement then fails: open the file again.

// `original` with `edits` applied (sorted, not overlapping), read on demand:
// the edited content is never held whole.
std::shared_ptr<Stream> EditStream(std::shared_ptr<Stream> original, std::vector<StreamEdit> edits);

// A stream's whole new content, any of whose bytes may differ from the old.
struct NewContent {
    std::uint32_t entry = 0;
    std::shared_ptr<Stream> content;
};

// As RewriteStream, with each stream of `streams` (distinct entries) given
// its new content: for an encrypted stream, where a new key changes every
// byte. Every other stream keeps its bytes; `check` reads the written file
// before it replaces the target; on any failure the target is untouched.
void RewriteStreams(const CompoundFile& source, const std::vector<NewContent>& streams,
                    const std::filesystem::path& target, const platform::WrittenCheck& check = {});

}  // namespace engine::cfb
