#pragma once
// Reads a ZIP archive's directory and streams its entries, checking every
// record, every size and every CRC, so that a damaged or hostile archive gives
// an Error and never a crash, a hang or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/zip/byte_source.h"
#include "engine/zip/entry.h"
#include "engine/zip/error.h"

namespace engine::zip {

namespace detail {
class InputFile;
}

// No part is inflated beyond this, whatever its entry declares.
inline constexpr std::uint64_t kMaxPartSize = std::uint64_t{4} << 30;

// The part name an entry stands for: some writers store the folders of a
// part's name with '\\' instead of '/', and Excel is known to read them. Only lookups
// use it; every entry keeps its stored name.
std::string PartName(std::string_view entryName);

class PartReader {
public:
    virtual ~PartReader() = default;
    // Reads up to n inflated bytes; 0 at the end. At the end the CRC and the
    // size are checked against the directory; inflating more than the declared
    // size is an error.
    virtual std::size_t Read(char* buffer, std::size_t n) = 0;
};

// What follows the central directory, kept so that a rewritten archive ends
// as the original did.
struct ArchiveEnd {
    std::uint64_t centralOffset = 0;
    std::uint64_t centralSize = 0;
    std::string comment;
    std::string trailing;               // bytes after the comment, not covered by it (directory.cpp)
    bool zip64 = false;                 // the original has a ZIP64 end record
    std::uint16_t zip64MadeBy = 45, zip64Needed = 45;
    std::uint32_t zip64DiskCount = 1;   // as the original's ZIP64 locator says
    bool countSaturated = false, sizeSaturated = false, offsetSaturated = false;
};

// Opens its file once; every part reader shares it. Not for use by several
// threads at once.
class Archive {
public:
    // Reads and checks the directory; throws Error. `container`: how the
    // file holds the archive (by default, as it is).
    explicit Archive(const std::filesystem::path& path, std::shared_ptr<const Container> container = PlainFile());
    // An archive whose directory is already known, as Rewrite wrote it: nothing
    // is read until a part is.
    Archive(std::filesystem::path path, std::shared_ptr<const Container> container, std::vector<Entry> entries,
            ArchiveEnd end, std::uint64_t fileSize);
    ~Archive();
    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;

    const std::vector<Entry>& Entries() const { return entries_; }  // central directory order
    // Part names compare ASCII-case-insensitively (OPC), '\\' as '/'
    // (PartName); nullptr if absent.
    const Entry* Find(std::string_view name) const;
    std::unique_ptr<PartReader> Open(const Entry& e) const;
    std::string ReadAll(const Entry& e, std::size_t limit) const;  // Error if larger than limit
    const std::filesystem::path& Path() const { return path_; }
    const std::shared_ptr<const Container>& Holder() const { return container_; }
    // Lets go of the file (which may then be replaced: Windows replaces no
    // file held open); a later read opens it again. Readers still alive keep it.
    void CloseFile() const;
    // The open file, opened again if it was closed (for the rewriter).
    std::shared_ptr<detail::InputFile> File() const;

    const ArchiveEnd& End() const { return end_; }
    std::uint64_t FileSize() const { return fileSize_; }

private:
    void Index();

    std::filesystem::path path_;
    std::shared_ptr<const Container> container_;
    mutable std::shared_ptr<detail::InputFile> file_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // ASCII-lowercased PartName → entry
    ArchiveEnd end_;
    std::uint64_t fileSize_ = 0;
};

}  // namespace engine::zip
