#include "layout.h"

#include <algorithm>

#include "engine/little_endian.h"
#include "sectors.h"

namespace engine::cfb::detail {

namespace {

void Link(std::vector<std::uint32_t>& table, const std::vector<std::uint32_t>& chain) {
    for (std::size_t i = 0; i < chain.size(); ++i) table[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEndOfChain;
}

// Sector k of a table (FAT or mini FAT) differs from the original's.
bool TableSectorChanged(const std::vector<std::uint32_t>& now, const std::vector<std::uint32_t>& before,
                        std::size_t k, std::uint32_t perSector) {
    const std::size_t from = k * perSector;
    if (from + perSector > before.size()) return true;
    return !std::equal(now.begin() + from, now.begin() + from + perSector, before.begin() + from);
}

class Planner {
public:
    Planner(const CompoundFile::Impl& file, std::uint32_t entry) : f_(file), entry_(entry) {
        L_.header = f_.header;
        L_.fat = f_.fat.table;
        L_.fatSectors = f_.fat.fatSectors;
        L_.difatSectors = f_.fat.difatSectors;
        L_.miniFat = f_.miniFat.table;
        L_.miniFatSectors = f_.miniFat.sectors;
        L_.rootChain = f_.chains[0];
        next_ = f_.sectorCount;
        oldMiniCount_ = UnitsFor(f_.directory.entries[0].size, kMiniSectorSize);
        nextMini_ = oldMiniCount_;
    }

    Layout Plan(std::uint64_t newSize, std::uint64_t dirtyBegin, std::uint64_t dirtyEnd) {
        if (f_.header.major == 3 && newSize > 0xFFFFFFFFu) throw Error("ストリームが大きすぎます");
        PlaceStream(newSize, dirtyBegin, dirtyEnd);
        GrowMiniStream();
        GrowFat();
        MarkTables();
        // A sector marked twice (a directory or mini stream sector) holds the same either way.
        auto& g = L_.generated;
        std::stable_sort(g.begin(), g.end(), [](const auto& a, const auto& b) { return a.sector < b.sector; });
        const auto sameSector = [](const auto& a, const auto& b) { return a.sector == b.sector; };
        g.erase(std::unique(g.begin(), g.end(), sameSector), g.end());
        const std::uint32_t ss = f_.header.sectorSize;
        L_.sectorCount = std::max(f_.sectorCount, next_);
        const std::uint64_t whole = (static_cast<std::uint64_t>(L_.sectorCount) + 1) * ss;
        // A file cut short inside a last sector that is in use (written
        // without its padding) is written whole: a stream that grows may fill
        // that sector. Bytes after the last sector that no chain uses stay.
        const std::uint32_t last = f_.sectorCount - 1;
        const bool lastInUse = f_.sectorCount > 0 && last < L_.fat.size() && L_.fat[last] != kFreeSect;
        L_.size = L_.sectorCount > f_.sectorCount || lastInUse ? whole : f_.file->Size();
        return std::move(L_);
    }

private:
    void Mark(std::uint32_t sector, SectorKind kind, std::uint32_t index) {
        L_.generated.push_back({sector, kind, index});
    }

    std::uint32_t AllocSector() {
        if (next_ >= kMaxRegSect) throw Error("複合ファイルが大きすぎます");
        const std::uint32_t s = next_++;
        if (L_.fat.size() <= s) L_.fat.resize(static_cast<std::size_t>(s) + 1, kFreeSect);
        return s;
    }

    // Keeps the stream's sectors as far as they go in the same pool, frees
    // the rest, appends what is missing and marks what must be written.
    void PlaceStream(std::uint64_t newSize, std::uint64_t dirtyBegin, std::uint64_t dirtyEnd) {
        const bool wasMini = f_.inMiniStream[entry_];
        const bool willMini = newSize > 0 && newSize < kMiniStreamCutoff;
        const std::uint32_t unit = willMini ? kMiniSectorSize : f_.header.sectorSize;
        const std::vector<std::uint32_t>& old = f_.chains[entry_];
        std::vector<std::uint32_t>& oldTable = wasMini ? L_.miniFat : L_.fat;
        const std::size_t reusable = wasMini == willMini ? old.size() : 0;
        const std::uint64_t need = UnitsFor(newSize, unit);
        // At the same length a chain longer than needed stays as it is, so
        // that only the edited bytes change.
        const std::uint64_t oldSize = f_.directory.entries[entry_].size;
        const std::size_t keep =
            newSize == oldSize ? reusable : static_cast<std::size_t>(std::min<std::uint64_t>(need, reusable));
        for (std::size_t i = keep; i < old.size(); ++i) oldTable[old[i]] = kFreeSect;

        std::vector<std::uint32_t>& chain = L_.streamChain;
        chain.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(keep));
        while (chain.size() < need) {
            if (willMini) {
                chain.push_back(static_cast<std::uint32_t>(nextMini_++));
            } else {
                chain.push_back(AllocSector());
            }
        }
        if (willMini && L_.miniFat.size() < nextMini_) L_.miniFat.resize(nextMini_, kFreeSect);
        Link(willMini ? L_.miniFat : L_.fat, chain);
        L_.streamInMiniStream = willMini;

        for (std::size_t k = 0; k < chain.size(); ++k) {
            const std::uint64_t from = k * std::uint64_t{unit};
            const bool dirty = k >= keep || (from < dirtyEnd && from + unit > dirtyBegin);
            if (!dirty) continue;
            if (willMini)
                L_.dirtyMini[chain[k]] = static_cast<std::uint32_t>(k);
            else
                Mark(chain[k], SectorKind::Stream, static_cast<std::uint32_t>(k));
        }
        // At the same length the start is the same (or, empty, left as stored).
        if (newSize != oldSize) PatchEntry(entry_, chain.empty() ? kEndOfChain : chain[0], newSize);
    }

    // New mini sectors lengthen the mini stream, its chain and the mini FAT.
    void GrowMiniStream() {
        const std::uint32_t perMini = f_.header.sectorSize / kMiniSectorSize;
        if (nextMini_ > oldMiniCount_) {
            const std::uint64_t rootSize = nextMini_ * kMiniSectorSize;
            while (L_.rootChain.size() < UnitsFor(rootSize, f_.header.sectorSize)) L_.rootChain.push_back(AllocSector());
            Link(L_.fat, L_.rootChain);
            PatchEntry(0, L_.rootChain[0], rootSize);

            const std::uint32_t per = f_.header.EntriesPerSector();
            const std::size_t before = L_.miniFatSectors.size();
            while (L_.miniFatSectors.size() < UnitsFor(nextMini_, per)) L_.miniFatSectors.push_back(AllocSector());
            if (L_.miniFatSectors.size() != before) {
                Link(L_.fat, L_.miniFatSectors);
                L_.header.firstMiniFatSector = L_.miniFatSectors[0];
                L_.header.numMiniFatSectors = static_cast<std::uint32_t>(L_.miniFatSectors.size());
            }
        }
        L_.miniFat.resize(L_.miniFatSectors.size() * f_.header.EntriesPerSector(), kFreeSect);
        for (const auto& [mini, position] : L_.dirtyMini)
            Mark(L_.rootChain[mini / perMini], SectorKind::MiniStream, mini / perMini);
    }

    // Every new sector needs a FAT entry, FAT and DIFAT sectors included.
    // Bytes past what the FAT describes are no reason to grow it: nothing
    // else would change then.
    void GrowFat() {
        if (next_ == f_.sectorCount) return;
        const std::uint32_t per = f_.header.EntriesPerSector();
        const std::size_t fatBefore = L_.fatSectors.size();
        for (bool grew = true; grew;) {
            grew = false;
            if (UnitsFor(next_, per) > L_.fatSectors.size()) {
                const std::uint32_t s = AllocSector();
                L_.fatSectors.push_back(s);
                L_.fat[s] = kFatSect;
                grew = true;
            }
            const std::size_t fats = L_.fatSectors.size();
            const std::uint64_t difats = fats > kHeaderDifatEntries ? UnitsFor(fats - kHeaderDifatEntries, per - 1) : 0;
            if (difats > L_.difatSectors.size()) {
                const std::uint32_t s = AllocSector();
                L_.difatSectors.push_back(s);
                L_.fat[s] = kDifSect;
                grew = true;
            }
        }
        L_.fat.resize(L_.fatSectors.size() * per, kFreeSect);
        if (L_.fatSectors.size() == fatBefore) return;
        Header& h = L_.header;
        h.numFatSectors = static_cast<std::uint32_t>(L_.fatSectors.size());
        for (std::size_t i = fatBefore; i < L_.fatSectors.size() && i < kHeaderDifatEntries; ++i)
            h.difat[i] = L_.fatSectors[i];
        if (L_.fatSectors.size() > kHeaderDifatEntries) {
            h.firstDifatSector = L_.difatSectors[0];
            h.numDifatSectors = static_cast<std::uint32_t>(L_.difatSectors.size());
            for (std::size_t k = 0; k < L_.difatSectors.size(); ++k)
                Mark(L_.difatSectors[k], SectorKind::Difat, static_cast<std::uint32_t>(k));
        }
    }

    void MarkTables() {
        const std::uint32_t per = f_.header.EntriesPerSector();
        for (std::size_t k = 0; k < L_.fatSectors.size(); ++k)
            if (TableSectorChanged(L_.fat, f_.fat.table, k, per))
                Mark(L_.fatSectors[k], SectorKind::Fat, static_cast<std::uint32_t>(k));
        for (std::size_t k = 0; k < L_.miniFatSectors.size(); ++k)
            if (TableSectorChanged(L_.miniFat, f_.miniFat.table, k, per))
                Mark(L_.miniFatSectors[k], SectorKind::MiniFat, static_cast<std::uint32_t>(k));
    }

    // A directory entry with a new start and size; the rest of its bytes kept.
    // Version 3 keeps only the low half of a size: its high half is written 0.
    void PatchEntry(std::uint32_t entry, std::uint32_t start, std::uint64_t size) {
        const std::uint32_t perSector = f_.header.sectorSize / kEntrySize;
        const std::uint32_t k = entry / perSector;
        std::string bytes(kEntrySize, '\0');
        const std::uint64_t at = f_.SectorOffset(f_.directoryChain[k]) + (entry % perSector) * kEntrySize;
        f_.file->ReadAt(at, bytes.data(), kEntrySize);
        Set32(bytes.data() + kEntryStartOffset, start);
        Set64(bytes.data() + kEntrySizeOffset, size);
        L_.entries[entry] = std::move(bytes);
        Mark(f_.directoryChain[k], SectorKind::Directory, k);
    }

    const CompoundFile::Impl& f_;
    const std::uint32_t entry_;
    Layout L_;
    std::uint32_t next_ = 0;
    std::uint64_t oldMiniCount_ = 0;
    std::uint64_t nextMini_ = 0;
};

}  // namespace

Layout PlanRewrite(const CompoundFile::Impl& file, std::uint32_t entry, std::uint64_t newSize,
                   std::uint64_t dirtyBegin, std::uint64_t dirtyEnd) {
    return Planner(file, entry).Plan(newSize, dirtyBegin, dirtyEnd);
}

}  // namespace engine::cfb::detail
