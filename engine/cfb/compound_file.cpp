/*
 * Opens a compound file and finds its streams by name. Loading reads the header, the FAT, the
 * directory and the mini FAT, then follows every non-empty stream's chain, so damage in the chains
 * shows when the file is opened and not in the middle of a read. Opening a stream later only wraps
 * the chain already found in a source over the file or, for small streams, over the mini stream.
 */
#include "compound_file.h"

#include <algorithm>
#include <cstring>

#include "chain_source.h"
#include "impl.h"
#include "sectors.h"

namespace engine::cfb {

namespace detail {

namespace {

// The header fills the first sector's place and is not counted; a partial last sector is. With
// 512-byte sectors, 1600 bytes give 3: 1088 remain after the header, two full sectors and 64
// bytes. The cap keeps the count below the special sector numbers.
std::uint32_t FileSectorCount(std::uint64_t fileSize, std::uint32_t sectorSize) {
    if (fileSize <= sectorSize) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(UnitsFor(fileSize - sectorSize, sectorSize), kMaxRegSect));
}

// Follows every stream's chain, so that no two share a sector and every size
// fits its chain before anything is read.
void ReadStreamChains(CompoundFile::Impl& cf, SectorOwners& owners) {
    const auto& raw = cf.directory.raw;
    const auto& entries = cf.directory.entries;
    cf.chains.assign(raw.size(), {});
    cf.inMiniStream.assign(raw.size(), false);

    const std::uint32_t ss = cf.header.sectorSize;
    const std::uint64_t miniSize = entries[0].size;
    // With no mini stream the mini sector count below is 0, so a small stream that is not empty
    // fails here and never reaches a null miniStream.
    if (miniSize > 0) {
        cf.chains[0] = FollowChain(cf.fat.table, raw[0].start, owners, kOwnerEntry);
        cf.miniStream = std::make_shared<ChainSource>(cf.file, cf.chains[0], ss, 1, miniSize);
    }
    // A mini sector must both lie in the mini stream and have a table entry, so the smaller number
    // counts.
    cf.miniSectorCount = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(UnitsFor(miniSize, kMiniSectorSize), cf.miniFat.table.size()));
    // Mini sectors are numbered on their own: mini sector 5 and file sector 5 may belong to
    // different streams.
    SectorOwners miniOwners(cf.miniSectorCount);

    for (std::size_t i = 1; i < raw.size(); ++i) {
        // Empty streams keep an empty chain, and their start sector is not looked at.
        if (entries[i].type != kTypeStream || entries[i].size == 0) continue;
        const auto owner = static_cast<std::uint32_t>(kOwnerEntry + i);
        std::uint64_t capacity;
        if (entries[i].size < kMiniStreamCutoff) {
            cf.inMiniStream[i] = true;
            cf.chains[i] = FollowChain(cf.miniFat.table, raw[i].start, miniOwners, owner);
            capacity = cf.chains[i].size() * std::uint64_t{kMiniSectorSize};
        } else {
            cf.chains[i] = FollowChain(cf.fat.table, raw[i].start, owners, owner);
            capacity = cf.chains[i].size() * std::uint64_t{ss};
        }
        // A chain longer than the size needs is accepted; only a shorter one is an error.
        if (entries[i].size > capacity) throw Error("ストリームの大きさが連鎖を超えています");
    }
}

}  // namespace

std::unique_ptr<CompoundFile::Impl> LoadCompoundFile(std::shared_ptr<Source> file) {
    auto cf = std::make_unique<CompoundFile::Impl>();
    cf->file = file;
    if (file->Size() < kHeaderSize) throw Error("複合ファイルではありません");
    char headerBytes[kHeaderSize];
    file->ReadAt(0, headerBytes, kHeaderSize);
    cf->header = ParseHeader(headerBytes);
    const std::uint32_t ss = cf->header.sectorSize;
    cf->sectorCount = FileSectorCount(file->Size(), ss);

    // One set of owners serves the FAT, the directory, the mini FAT and the streams, so a stream
    // that runs into any of these structures is caught. The FAT comes first because the other
    // chains are followed through it.
    SectorOwners owners(cf->sectorCount);
    cf->fat = ReadFat(*file, cf->header, owners);
    cf->directoryChain = FollowChain(cf->fat.table, cf->header.firstDirSector, owners, kOwnerDirectory);
    ChainSource directory(file, cf->directoryChain, ss, 1, cf->directoryChain.size() * std::uint64_t{ss});
    cf->directory = ReadDirectory(directory, cf->header.major == 3);
    cf->miniFat = ReadMiniFat(*file, cf->header, cf->fat, owners);
    ReadStreamChains(*cf, owners);
    return cf;
}

}  // namespace detail

// The source gets its own copy of the chain and shares ownership of the bytes below it, so a
// stream may outlive the CompoundFile.
std::shared_ptr<detail::Source> CompoundFile::Impl::StreamSource(std::uint32_t entry) const {
    if (entry >= directory.entries.size() || directory.entries[entry].type != detail::kTypeStream)
        throw Error("ストリームがありません");
    const std::uint64_t size = directory.entries[entry].size;
    if (inMiniStream[entry])
        return std::make_shared<detail::ChainSource>(miniStream, chains[entry], detail::kMiniSectorSize, 0, size);
    return std::make_shared<detail::ChainSource>(file, chains[entry], header.sectorSize, 1, size);
}

CompoundFile::CompoundFile(const std::filesystem::path& path)
    : path_(path), impl_(detail::LoadCompoundFile(std::make_shared<detail::FileSource>(path))) {}

CompoundFile::~CompoundFile() = default;

const std::vector<DirectoryEntry>& CompoundFile::Entries() const { return impl_->directory.entries; }

namespace {

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint32_t> CompoundFile::FindRootStream(std::string_view name) const {
    const auto& entries = Entries();
    // Entry 0 is the root itself, and parent 0 means directly under it. The first match in
    // directory order wins.
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].type == detail::kTypeStream && entries[i].parent == 0 && AsciiEqualNoCase(entries[i].name, name))
            return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

// Unlike FindRootStream, this also finds storages.
bool CompoundFile::HasRootEntry(std::string_view name) const {
    const auto& entries = Entries();
    for (std::size_t i = 1; i < entries.size(); ++i)
        if ((entries[i].type == detail::kTypeStream || entries[i].type == detail::kTypeStorage) &&
            entries[i].parent == 0 && AsciiEqualNoCase(entries[i].name, name))
            return true;
    return false;
}

std::unique_ptr<Stream> CompoundFile::OpenStream(std::uint32_t entry) const {
    return std::make_unique<detail::StreamReader>(impl_->StreamSource(entry));
}

void BytesStream::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    // Comparing n with what is left avoids offset + n, which could wrap. Reading 0 bytes at the
    // very end is allowed.
    if (offset > bytes_.size() || n > bytes_.size() - offset) throw Error("ストリームの終わりを越えて読もうとしました");
    std::memcpy(buffer, bytes_.data() + offset, n);
}

}  // namespace engine::cfb
