/*
 * Builds the new file in one forward pass, with a placeholder header sector that is overwritten at
 * the end. Streamed bytes wait in memory until they reach the mini stream cutoff, then go straight
 * to the output from sector 0 on. Finish appends everything else, and its in-memory FAT must grow
 * in exactly the order sectors are written, because an entry's index is its sector number. The
 * original is read throughout Finish, for the copied streams, the directory and the header.
 */
#include "engine/cfb/streaming_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/cfb/directory.h"
#include "engine/cfb/header.h"
#include "engine/cfb/impl.h"
#include "engine/cfb/sectors.h"
#include "engine/little_endian.h"

namespace engine::cfb {

using namespace detail;

namespace {

// Links a run of consecutive sectors: first 5 and count 3 give 5 -> 6, 6 -> 7, 7 -> end. A count
// of 0 touches nothing.
void Chain(std::vector<std::uint32_t>& fat, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) fat[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

}  // namespace

StreamingWriter::StreamingWriter(const CompoundFile& original, std::uint32_t streamed, platform::ReplacementFile& out)
    : original_(original), entry_(streamed), out_(out), ss_(original.Internals().header.sectorSize) {
    if (original.Entries().at(streamed).type != kTypeStream) throw Error("ストリームがありません");
    const std::string header(ss_, '\0');  // written last, once everything is placed
    out_.Write(header);
}

// Runs at most once, before any other stream is written, so the streamed content starts right
// behind the header sector.
void StreamingWriter::Spill() {
    out_.Write(head_);
    head_.clear();
    spilled_ = true;
}

void StreamingWriter::Write(const void* data, std::size_t n) {
    streamed_ += n;
    if (spilled_) {
        out_.Write(data, n);
        return;
    }
    // The piece that reaches the cutoff is held whole first, so Spill writes it together with all
    // earlier bytes.
    head_.append(static_cast<const char*>(data), n);
    if (head_.size() >= kMiniStreamCutoff) Spill();
}

// Content still held is changed in memory; once spilled it lies behind the header sector, hence
// ss_ + offset in the file.
void StreamingWriter::Patch(std::uint64_t offset, const void* data, std::size_t n) {
    if (offset + n > streamed_) throw Error("ストリームの範囲外です");
    if (!spilled_) std::memcpy(head_.data() + offset, data, n);
    else out_.WriteAt(ss_ + offset, data, n);
}

void StreamingWriter::ReadBack(std::uint64_t offset, void* data, std::size_t n) {
    if (offset + n > streamed_) throw Error("ストリームの範囲外です");
    if (!spilled_) std::memcpy(data, head_.data() + offset, n);
    else out_.ReadAt(ss_ + offset, data, n);
}

// Must come after the last Write, since bytes appended later would be covered by no table.
void StreamingWriter::Finish(const std::map<std::uint32_t, std::string>& replaced) {
    const CompoundFile::Impl& cf = original_.Internals();
    const auto& entries = original_.Entries();
    const std::size_t slots = entries.size();
    std::vector<std::uint32_t> fat;
    // Only records sectors in the FAT; the caller writes and pads their bytes itself. Returns the
    // first sector, or kEndOfChain for a count of 0.
    const auto grow = [&](std::uint32_t count) {
        const auto first = static_cast<std::uint32_t>(fat.size());
        fat.resize(fat.size() + count, kFreeSect);
        Chain(fat, first, count);
        return count ? first : kEndOfChain;
    };
    // The outer remainder avoids a whole extra sector: with 512-byte sectors, 1000 bytes get 24
    // zeros and 1024 get none.
    const auto pad = [&](std::uint64_t n) {
        const std::string zeros(static_cast<std::size_t>((ss_ - n % ss_) % ss_), '\0');
        out_.Write(zeros);
    };

    std::vector<std::uint32_t> start(slots, kEndOfChain);
    std::vector<std::uint64_t> size(slots, 0);
    std::string mini;  // the new mini stream
    std::vector<std::uint32_t> miniFat;
    // Extends mini and miniFat in step, so an index in miniFat is also the position of a mini
    // sector. With 64-byte mini sectors, 100 bytes take two entries and 28 zeros.
    const auto putMini = [&](std::size_t i, const std::string& bytes) {
        const auto first = static_cast<std::uint32_t>(miniFat.size());
        const auto count = static_cast<std::uint32_t>(UnitsFor(bytes.size(), kMiniSectorSize));
        miniFat.resize(miniFat.size() + count);
        Chain(miniFat, first, count);
        start[i] = count ? first : kEndOfChain;
        mini += bytes;
        mini.resize(mini.size() + (kMiniSectorSize - bytes.size() % kMiniSectorSize) % kMiniSectorSize, '\0');
    };

    // The streamed stream: sectors 0 on, as written.
    size[entry_] = streamed_;
    // Comes first because these bytes are already in the output: the FAT is still empty, so grow
    // returns sector 0.
    if (spilled_) {
        pad(streamed_);
        start[entry_] = grow(static_cast<std::uint32_t>(UnitsFor(streamed_, ss_)));
    } else {
        putMini(entry_, head_);
    }

    // Every other stream, large ones in sectors of their own.
    std::vector<char> buffer(64 * 1024);
    // Entry 0, the root, is left out: its stream is the mini stream, rebuilt below.
    for (std::size_t i = 1; i < slots; ++i) {
        if (i == entry_ || entries[i].type != kTypeStream) continue;
        const auto given = replaced.find(static_cast<std::uint32_t>(i));
        std::string small;
        if (given != replaced.end()) {
            size[i] = given->second.size();
            // The new size decides the place, so a replaced stream may move into or out of the
            // mini stream.
            if (size[i] < kMiniStreamCutoff) {
                putMini(i, given->second);
            } else {
                out_.Write(given->second);
                pad(size[i]);
                start[i] = grow(static_cast<std::uint32_t>(UnitsFor(size[i], ss_)));
            }
            continue;
        }
        size[i] = entries[i].size;
        // An empty stream keeps its initial start, kEndOfChain, and takes no sector.
        if (size[i] == 0) continue;
        const auto source = cf.StreamSource(static_cast<std::uint32_t>(i));
        if (size[i] < kMiniStreamCutoff) {
            small.resize(static_cast<std::size_t>(size[i]));
            source->ReadAt(0, small.data(), small.size());
            putMini(i, small);
            continue;
        }
        // Copied in pieces of at most 64 KiB, so a large stream is never held whole in memory.
        for (std::uint64_t at = 0; at < size[i];) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size[i] - at));
            source->ReadAt(at, buffer.data(), k);
            out_.Write(buffer.data(), k);
            at += k;
        }
        pad(size[i]);
        start[i] = grow(static_cast<std::uint32_t>(UnitsFor(size[i], ss_)));
    }

    // The mini stream (the root's stream) and its table.
    size[0] = mini.size();
    out_.Write(mini);
    pad(mini.size());
    start[0] = grow(static_cast<std::uint32_t>(UnitsFor(mini.size(), ss_)));
    std::string miniTable;
    for (const std::uint32_t next : miniFat) Append32(miniTable, next);
    out_.Write(miniTable);
    pad(miniTable.size());
    const auto miniFatSectors = static_cast<std::uint32_t>(UnitsFor(miniTable.size(), ss_));
    const std::uint32_t firstMiniFat = grow(miniFatSectors);

    // The directory: the original's entries, with their new starts and sizes.
    const std::uint32_t perSector = ss_ / kEntrySize;
    // Rounds up to whole sectors: with four entries per sector, 5 slots take two sectors and the
    // last three entries are blank.
    const auto dirSectors = static_cast<std::uint32_t>(UnitsFor(slots, perSector));
    std::vector<char> raw(cf.directoryChain.size() * std::size_t{ss_});
    for (std::size_t s = 0; s < cf.directoryChain.size(); ++s)
        cf.file->ReadAt(cf.SectorOffset(cf.directoryChain[s]), raw.data() + s * ss_, ss_);
    std::string directory;
    for (std::size_t i = 0; i < std::size_t{dirSectors} * perSector; ++i) {
        char e[kEntrySize] = {};
        if (i < slots && entries[i].type != kTypeUnused) {
            std::memcpy(e, raw.data() + i * kEntrySize, kEntrySize);
            // The root and the streams get new places; a storage keeps its original bytes.
            if (entries[i].type != kTypeStorage) {
                Set32(e + kEntryStartOffset, start[i]);
                if (cf.header.major == 3) Set32(e + kEntrySizeOffset, static_cast<std::uint32_t>(size[i]));
                else Set64(e + kEntrySizeOffset, size[i]);
            }
        } else {
            // Blank entries need explicit empty links, because a zero link would name entry 0, the
            // root.
            Set32(e + 0x44, kNoStream);
            Set32(e + 0x48, kNoStream);
            Set32(e + 0x4C, kNoStream);
        }
        directory.append(e, kEntrySize);
    }
    out_.Write(directory);
    const std::uint32_t firstDir = grow(dirSectors);

    // The FAT covers every sector, its own and the DIFAT's among them.
    const std::uint32_t perTable = ss_ / 4;
    const auto data = static_cast<std::uint32_t>(fat.size());
    std::uint32_t fatCount = 0, difatCount = 0;
    // FAT and DIFAT sectors need FAT entries too, so the counts are repeated until they settle.
    // With 128 entries per table and 128 data sectors, one FAT sector makes 129 in total, which
    // needs two; 130 still fits two, and the loop ends.
    for (;;) {
        const std::uint32_t total = data + fatCount + difatCount;
        const auto needFat = static_cast<std::uint32_t>(UnitsFor(total, perTable));
        const std::uint32_t needDifat =
            needFat > kHeaderDifatEntries ? static_cast<std::uint32_t>(UnitsFor(needFat - kHeaderDifatEntries, perTable - 1)) : 0;
        if (needFat == fatCount && needDifat == difatCount) break;
        fatCount = needFat;
        difatCount = needDifat;
    }
    const std::uint32_t firstFat = data;
    fat.resize(data + fatCount + difatCount, kFreeSect);
    for (std::uint32_t i = 0; i < fatCount; ++i) fat[firstFat + i] = kFatSect;
    for (std::uint32_t i = 0; i < difatCount; ++i) fat[firstFat + fatCount + i] = kDifSect;
    // Fills the last table with free entries; the counts above ensure this never cuts off a used
    // one.
    fat.resize(std::size_t{fatCount} * perTable, kFreeSect);
    std::string table;
    for (const std::uint32_t next : fat) Append32(table, next);
    out_.Write(table);

    Header h = cf.header;
    h.numFatSectors = fatCount;
    h.firstMiniFatSector = miniFatSectors ? firstMiniFat : kEndOfChain;
    h.numMiniFatSectors = miniFatSectors;
    h.firstDifatSector = difatCount ? firstFat + fatCount : kEndOfChain;
    h.numDifatSectors = difatCount;
    h.difat.fill(kFreeSect);
    // The header lists the first FAT sectors; those beyond its capacity go into the DIFAT sectors
    // below.
    for (std::uint32_t i = 0; i < fatCount && i < kHeaderDifatEntries; ++i) h.difat[i] = firstFat + i;
    std::string difat;
    for (std::uint32_t d = 0; d < difatCount; ++d) {
        for (std::uint32_t k = 0; k < perTable - 1; ++k) {
            // Continues where the header's list ends: with 109 header entries and 127 per DIFAT
            // sector, the second sector starts at index 236.
            const std::uint64_t index = kHeaderDifatEntries + std::uint64_t{d} * (perTable - 1) + k;
            Append32(difat, index < fatCount ? firstFat + static_cast<std::uint32_t>(index) : kFreeSect);
        }
        // The last slot of each DIFAT sector links to the next one. They directly follow the FAT
        // sectors, matching the order of the writes.
        Append32(difat, d + 1 < difatCount ? firstFat + fatCount + d + 1 : kEndOfChain);
    }
    out_.Write(difat);

    std::string header(ss_, '\0');
    // Starting from the original's header bytes keeps the fields that are not patched below.
    cf.file->ReadAt(0, header.data(), kHeaderSize);
    PatchHeader(header.data(), h);
    // Version 3 headers do not count directory sectors, so the field must be 0 there.
    Set32(header.data() + 0x28, cf.header.major == 3 ? 0 : dirSectors);
    Set32(header.data() + 0x30, firstDir);
    Set32(header.data() + 0x34, 0);  // no transactions
    out_.WriteAt(0, header.data(), header.size());
}

}  // namespace engine::cfb
