/*
 * Produces the bytes of a rewritten compound file on demand, without building it in memory. ReadAt
 * divides each request among the patched header, sectors the layout lists as generated, and
 * sectors copied from the original. Generated sectors are built one at a time in a small cache,
 * except for full sectors of the edited stream, which are read directly in runs. The layout
 * decides where everything goes; this code only renders it.
 */
#include "image.h"

#include <algorithm>
#include <cstring>

#include "engine/little_endian.h"
#include "sectors.h"

namespace engine::cfb::detail {

FileImage::FileImage(const CompoundFile::Impl& original, const Layout& layout, std::shared_ptr<Source> stream)
    : original_(original), layout_(layout), stream_(std::move(stream)), ss_(original.header.sectorSize),
      header_(ss_, '\0'), cache_(ss_, '\0') {
    // The whole first block is copied before patching, so with 4096-byte sectors the bytes after
    // the 512-byte header are kept too.
    ReadOriginal(0, header_.data(), ss_);
    PatchHeader(header_.data(), layout_.header);
}

void FileImage::ReadOriginal(std::uint64_t offset, char* out, std::size_t n) {
    const std::uint64_t size = original_.file->Size();
    // A request may cross the original's end, as with a short last sector. For a 1000-byte file,
    // 512 bytes at 512 give 488 from the file and 24 zeros.
    const std::size_t have = offset >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
    original_.file->ReadAt(offset, out, have);
    std::memset(out + have, 0, n - have);
}

void FileImage::Table(const std::vector<std::uint32_t>& table, std::uint32_t index, char* out) const {
    const std::uint32_t per = ss_ / 4;
    // The table must be filled up to whole sectors, because its length is not checked here.
    for (std::uint32_t j = 0; j < per; ++j) Set32(out + 4 * j, table[static_cast<std::size_t>(index) * per + j]);
}

// A DIFAT sector: the next FAT sectors after the header's 109, then the link.
void FileImage::Difat(std::uint32_t index, char* out) const {
    const std::uint32_t per = ss_ / 4 - 1;
    for (std::uint32_t j = 0; j < per; ++j) {
        // With 512-byte sectors each DIFAT sector lists 127, so sector 0 starts at FAT sector 109
        // and sector 1 at 236. Slots past the list are marked free.
        const std::size_t i = kHeaderDifatEntries + static_cast<std::size_t>(index) * per + j;
        Set32(out + 4 * j, i < layout_.fatSectors.size() ? layout_.fatSectors[i] : kFreeSect);
    }
    Set32(out + 4 * per, index + 1 < layout_.difatSectors.size() ? layout_.difatSectors[index + 1] : kEndOfChain);
}

void FileImage::StreamUnit(std::uint64_t position, std::uint32_t unit, char* out) {
    // The position counts units within the stream, not sectors in the file. A partial last unit
    // fills only its beginning, and a unit past the end writes nothing; the rest of out stays as
    // the caller prepared it.
    const std::uint64_t from = position * unit;
    const std::uint64_t size = stream_->Size();
    if (from < size) stream_->ReadAt(from, out, static_cast<std::size_t>(std::min<std::uint64_t>(unit, size - from)));
}

const std::string& FileImage::Sector(std::uint32_t sector, const GeneratedSector& what) {
    if (cached_ == sector) return cache_;
    // The cache is marked empty while it is being filled, so a read that throws halfway cannot
    // leave a half-built sector to be returned later.
    cached_ = kFreeSect;
    char* out = cache_.data();
    switch (what.kind) {
        case SectorKind::Fat:
            Table(layout_.fat, what.index, out);
            break;
        case SectorKind::MiniFat:
            Table(layout_.miniFat, what.index, out);
            break;
        case SectorKind::Difat:
            Difat(what.index, out);
            break;
        case SectorKind::Directory: {
            // The original sector is the base and only changed entries are laid over it, which
            // keeps all other entries byte for byte.
            ReadOriginal(original_.SectorOffset(sector), out, ss_);
            const std::uint32_t per = ss_ / kEntrySize;
            // The map is ordered by entry number. With 512-byte sectors there are 4 entries in
            // each, so index 2 covers entries 8 to 11, and entry 9 goes to byte 128.
            for (auto it = layout_.entries.lower_bound(what.index * per);
                 it != layout_.entries.end() && it->first < (what.index + 1) * per; ++it)
                std::memcpy(out + (it->first % per) * kEntrySize, it->second.data(), kEntrySize);
            break;
        }
        case SectorKind::Stream:
            // Bytes past the stream's new end keep what the sector held.
            ReadOriginal(original_.SectorOffset(sector), out, ss_);
            StreamUnit(what.index, ss_, out);
            break;
        case SectorKind::MiniStream: {
            // Mini sectors of several streams can share this sector, so the old content is loaded
            // first.
            ReadOriginal(original_.SectorOffset(sector), out, ss_);
            const std::uint32_t per = ss_ / kMiniSectorSize;
            // The key is the mini sector number and the value its position in the edited stream.
            // With 8 per 512-byte sector, mini sector 19 belongs to index 2 and goes to byte 192.
            for (auto it = layout_.dirtyMini.lower_bound(what.index * per);
                 it != layout_.dirtyMini.end() && it->first < (what.index + 1) * per; ++it)
                StreamUnit(it->second, kMiniSectorSize, out + (it->first % per) * kMiniSectorSize);
            break;
        }
    }
    cached_ = sector;
    return cache_;
}

void FileImage::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    if (offset > layout_.size || n > layout_.size - offset) throw Error("ファイルが途中で切れています");
    auto* out = static_cast<char*>(buffer);
    const auto& generated = layout_.generated;
    while (n > 0) {
        std::size_t take;
        // The header block is handled apart because it has no sector number: the subtraction below
        // would wrap for it.
        if (offset < ss_) {
            take = static_cast<std::size_t>(std::min<std::uint64_t>(n, ss_ - offset));
            std::memcpy(out, header_.data() + offset, take);
        } else {
            const auto sector = static_cast<std::uint32_t>(offset / ss_ - 1);
            const std::uint32_t within = static_cast<std::uint32_t>(offset % ss_);
            // The binary search needs the generated list sorted by sector number.
            auto next = std::lower_bound(generated.begin(), generated.end(), sector,
                                         [](const GeneratedSector& g, std::uint32_t s) { return g.sector < s; });
            if (next == generated.end() || next->sector != sector) {
                // Original sectors up to the next generated one, in one read.
                const std::uint64_t end = next == generated.end() ? layout_.size
                                                                  : (static_cast<std::uint64_t>(next->sector) + 1) * ss_;
                take = static_cast<std::size_t>(std::min<std::uint64_t>(n, end - offset));
                ReadOriginal(offset, out, take);
            } else if (const std::uint64_t run = FullStreamRun(next, (within + std::uint64_t{n} - 1) / ss_ + 1);
                       run > 0) {
                // Sectors wholly inside the edited stream, in file and stream order: one read.
                take = static_cast<std::size_t>(std::min<std::uint64_t>(n, run * ss_ - within));
                stream_->ReadAt(static_cast<std::uint64_t>(next->index) * ss_ + within, out, take);
            } else {
                // A sector that mixes old and new bytes is built whole and cached, so several
                // small reads inside it build it only once.
                take = static_cast<std::size_t>(std::min<std::uint64_t>(n, ss_ - within));
                std::memcpy(out, Sector(sector, *next).data() + within, take);
            }
        }
        out += take;
        offset += take;
        n -= take;
    }
}

// Counts the generated sectors from g on that one stream read can serve, up to wanted. Both sector
// and stream index must rise by one: sectors 7, 8, 9 with indexes 0, 1, 3 give a run of 2. Zero
// sends the caller to the cached path, as for the stream's partial last sector, whose tail must
// come from the original.
std::uint64_t FileImage::FullStreamRun(std::vector<GeneratedSector>::const_iterator g, std::uint64_t wanted) const {
    const auto full = [&](const GeneratedSector& s) {
        return s.kind == SectorKind::Stream && (static_cast<std::uint64_t>(s.index) + 1) * ss_ <= stream_->Size();
    };
    if (!full(*g)) return 0;
    std::uint64_t run = 1;
    for (auto it = g + 1; run < wanted && it != layout_.generated.end() && full(*it) &&
                          it->sector == (it - 1)->sector + 1 && it->index == (it - 1)->index + 1;
         ++it)
        ++run;
    return run;
}

}  // namespace engine::cfb::detail
