#include "engine/zip/rewrite.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/deflate/deflate.h"
#include "engine/zip/format.h"
#include "engine/zip/input_file.h"
#include "engine/zip/part_encoder.h"
#include "engine/zip/records.h"

namespace engine::zip {

namespace {

constexpr std::size_t kCopyChunk = 1 << 20;
constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;

struct Plan {
    std::vector<const Replacement*> change;  // per entry index, nullptr if unchanged
    std::vector<std::size_t> fileOrder;      // entry indices by local header offset
};

Plan MakePlan(const Archive& source, const std::vector<Replacement>& changes) {
    const auto& entries = source.Entries();
    Plan plan;
    plan.change.assign(entries.size(), nullptr);
    for (const Replacement& r : changes) {
        const Entry* e = source.Find(r.name);
        if (!e) throw Error("置き換える部品がありません (" + r.name + ")");
        const auto i = static_cast<std::size_t>(e - entries.data());
        if (plan.change[i]) throw Error("同じ部品が二度置き換えられています (" + r.name + ")");
        if (r.oldPrefixLength > e->uncompressedSize)
            throw Error("置き換えの範囲が部品の外にあります (" + r.name + ")");
        plan.change[i] = &r;
    }
    plan.fileOrder.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) plan.fileOrder[i] = i;
    std::stable_sort(plan.fileOrder.begin(), plan.fileOrder.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].localHeaderOffset < entries[b].localHeaderOffset;
    });
    return plan;
}

void CopyRange(detail::InputFile& in, std::uint64_t from, std::uint64_t length, ByteSink& out,
               deflate::ScratchBuffer& buf) {
    if (const char* held = in.Held(from, static_cast<std::size_t>(length))) {
        out.Write(held, static_cast<std::size_t>(length));
        return;
    }
    while (length > 0) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), length));
        in.ReadAt(from, buf.data(), k);
        out.Write(buf.data(), k);
        from += k;
        length -= k;
    }
}

// A part written with the original's compressed data (a reused tail, or its
// symbols) that did not give the expected content.
struct ReuseMismatch {
    std::size_t index;
};

// A changed part as written, whether it passed the check, and what its data
// inflated to there when that was done in memory.
struct Encoded {
    detail::EncodedPart part;
    bool checked = false;
    std::unique_ptr<deflate::InflatedContent> content;
};

// Checked as it is written.
Encoded EncodeStreamed(const Archive& source, const Entry& e, const Replacement& r, std::uint64_t newSize, bool reuse,
                       ByteSink& out) {
    deflate::DeflateCheck check(newSize);
    const deflate::Sink sink = [&](const char* data, std::size_t k) {
        out.Write(data, k);
        check.Feed(data, k);
    };
    Encoded encoded;
    encoded.part = detail::EncodePart(source, e, r, sink, reuse, &check);
    encoded.checked = check.Matches(encoded.part.crc32);
    encoded.content = check.TakeContent();
    return encoded;
}

// A small part, checked in memory before it is written. Where the original's
// bits go on from a point a short search found (most parts), one that fails
// the check is written once more from the full search.
Encoded EncodeInMemory(const Archive& source, const Entry& e, const Replacement& r, std::uint64_t newSize, bool reuse,
                       ByteSink& out) {
    Encoded encoded;
    std::string bytes;
    for (const std::size_t reach : {deflate::kLikelyReach, deflate::kCopyReach}) {
        bytes.clear();
        const deflate::Sink sink = [&](const char* data, std::size_t k) { bytes.append(data, k); };
        encoded.part = detail::EncodePart(source, e, r, sink, reuse, nullptr, reach);
        deflate::DeflateCheck check(newSize);
        check.Feed(bytes.data(), bytes.size());
        encoded.checked = check.Matches(encoded.part.crc32);
        encoded.content = check.TakeContent();
        if (encoded.checked || !encoded.part.resumeLikely) break;
    }
    out.Write(bytes);
    return encoded;
}

// What was written: the new archive's directory.
struct Written {
    std::vector<Entry> entries;
    ArchiveEnd end;
    std::uint64_t size = 0;
};

Written WriteOnce(const Archive& source, const Plan& plan, const std::filesystem::path& target,
                  const std::set<std::size_t>& noReuse, const WrittenCheck& check) {
    const auto& entries = source.Entries();
    std::shared_ptr<detail::InputFile> in = source.File();
    const std::unique_ptr<ByteSink> sink = source.Holder()->Create(source.Path(), target);
    ByteSink& out = *sink;
    deflate::ScratchBuffer buf(kCopyChunk);

    Written w;
    w.entries = entries;
    std::vector<detail::ChangedEntry> changed(entries.size());
    std::vector<std::unique_ptr<deflate::InflatedContent>> contents(entries.size());

    for (std::size_t i : plan.fileOrder) {
        const Entry& e = entries[i];
        Entry& n = w.entries[i];
        n.localHeaderOffset = out.Written();
        const Replacement* r = plan.change[i];
        if (!r) {
            CopyRange(*in, e.localHeaderOffset, e.End() - e.localHeaderOffset, out, buf);
            n.dataOffset = n.localHeaderOffset + (e.dataOffset - e.localHeaderOffset);
            continue;
        }
        std::string oldHeader(static_cast<std::size_t>(e.dataOffset - e.localHeaderOffset), '\0');
        in->ReadAt(e.localHeaderOffset, oldHeader.data(), oldHeader.size());
        const std::uint64_t newSize = r->newPrefix.size() + (e.uncompressedSize - r->oldPrefixLength);
        const bool zip64 = newSize >= kMax32 || detail::EncodedSizeBound(e, *r) >= kMax32;
        const std::string header = detail::ChangedLocalHeader(e, oldHeader, zip64);
        out.Write(header);
        const bool reuse = noReuse.count(i) == 0;
        Encoded encoded = detail::WrittenWhole(e, *r, reuse) ? EncodeInMemory(source, e, *r, newSize, reuse, out)
                                                                   : EncodeStreamed(source, e, *r, newSize, reuse, out);
        const detail::EncodedPart& p = encoded.part;
        changed[i] = {p.crc32, p.compressedSize, p.uncompressedSize, n.localHeaderOffset, zip64};
        const std::string descriptor = detail::DataDescriptor(changed[i]);
        out.Write(descriptor);
        // Correctness before speed: what was written must inflate to the new content (a reused
        // tail: through the junction, after which it decodes as in the original).
        if (!encoded.checked || p.uncompressedSize != newSize) {
            if (p.spliced || p.reencoded) throw ReuseMismatch{i};
            throw Error("書き込んだデータを確かめられませんでした (" + e.name + ")");
        }
        n.method = 8;
        n.flags = static_cast<std::uint16_t>((e.flags & detail::kFlagUtf8) | detail::kFlagDescriptor);
        n.crc32 = p.crc32;
        n.compressedSize = p.compressedSize;
        n.uncompressedSize = p.uncompressedSize;
        n.dataOffset = n.localHeaderOffset + header.size();
        n.descriptorLength = static_cast<std::uint32_t>(descriptor.size());
        contents[i] = std::move(encoded.content);
    }

    const std::uint64_t centralOffset = out.Written();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        w.entries[i].centralRecord = plan.change[i] ? detail::ChangedCentralRecord(entries[i], changed[i])
                                                    : detail::MovedCentralRecord(entries[i], w.entries[i].localHeaderOffset);
        out.Write(w.entries[i].centralRecord);
    }
    const std::uint64_t centralSize = out.Written() - centralOffset;
    out.Write(detail::EndRecords(source.End(), entries.size(), centralOffset, centralSize));
    w.end = detail::WrittenEnd(source.End(), entries.size(), centralOffset, centralSize);
    w.size = out.Written();

    // The original may be replaced only once nobody holds it open.
    in.reset();
    source.CloseFile();
    std::vector<bool> isChanged(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) isChanged[i] = plan.change[i] != nullptr;
    out.Commit([&](const std::filesystem::path& written) {
        if (!check) return;
        std::optional<Archive> file;  // the directory as the file holds it; closed before the rename
        std::optional<WrittenArchive> read;
        try {
            file.emplace(written, source.Holder());
            read.emplace(*file, source, w.entries, isChanged, std::move(contents));
        } catch (const Error& e) {
            throw Error(std::string("書き込んだファイルを読み直せませんでした（") + e.what() + "）");
        }
        check(*read);
    });
    return w;
}

}  // namespace

Archive Rewrite(const Archive& source, const std::vector<Replacement>& changes, const std::filesystem::path& target,
                const WrittenCheck& check) {
    const Plan plan = MakePlan(source, changes);
    std::set<std::size_t> noReuse;
    for (;;) {
        try {
            Written w = WriteOnce(source, plan, target, noReuse, check);
            return Archive(target, source.Holder(), std::move(w.entries), std::move(w.end), w.size);
        } catch (const ReuseMismatch& m) {
            // The reused data was not what the directory promised: compress that part afresh,
            // which checks the original's data as it goes.
            noReuse.insert(m.index);
        }
    }
}

}  // namespace engine::zip
