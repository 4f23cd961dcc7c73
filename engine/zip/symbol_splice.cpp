#include "engine/zip/symbol_splice.h"

#include <algorithm>
#include <string_view>

#include "engine/zip/block_writer.h"
#include "engine/zip/crc.h"
#include "engine/zip/crc_algebra.h"
#include "engine/zip/deflate_bits.h"
#include "engine/zip/symbol_edit.h"
#include "engine/zip/symbol_resume.h"
#include "engine/zip/whole_part.h"

namespace engine::zip::detail {

namespace {

// The head is held in memory, content and compressed bytes up to this much
// each (and its symbols), as a small part is: a longer one streams instead.
constexpr std::uint64_t kHeadLimit = kWholePartLimit;
constexpr std::size_t kFirstRead = 128 * 1024;
constexpr std::size_t kMaxCopy = 258;

}  // namespace

BitWriter WriteChanged(const SymbolStream& symbols, const unsigned char* old, const Replacement& r, bool final) {
    BitWriter bits;
    WriteBlocks(EditSymbols(symbols, old, ChangeOf(old, r)), final, bits);
    return bits;
}

ContentChange ChangeOf(const unsigned char* old, const Replacement& r) {
    return NarrowChange(std::string_view(reinterpret_cast<const char*>(old), static_cast<std::size_t>(r.oldPrefixLength)),
                        r.newPrefix, 0);
}

std::optional<EncodedPart> SpliceSymbols(InputFile& file, const Entry& e, const Replacement& r, const Sink& out,
                                         std::uint64_t probe, DeflateCheck* check) {
    if (e.method != 8 || r.oldPrefixLength > e.uncompressedSize) return std::nullopt;
    const auto room = static_cast<std::size_t>(std::min(e.uncompressedSize, kHeadLimit));
    const auto readLimit = static_cast<std::size_t>(std::min(e.compressedSize, kHeadLimit));

    // Read more of the original's compressed bytes until the head and the
    // probe decode. The head's symbols go to the first out of every copy's
    // reach from the change, the probe a longest copy further than asked, so
    // that it can start at any resume point.
    const std::size_t headAtLeast = static_cast<std::size_t>(r.oldPrefixLength) + kCopyReach;
    ScratchBuffer content(room + 1);
    auto* const old = reinterpret_cast<unsigned char*>(content.data());
    SymbolStream symbols;
    HeadDecode head;
    std::size_t have = std::min(readLimit, kFirstRead);
    std::optional<ScratchBuffer> raw;
    for (;;) {
        raw.emplace(have + 1);
        file.ReadAt(e.dataOffset, raw->data(), have);
        head = DecodeHead(reinterpret_cast<const unsigned char*>(raw->data()), have, headAtLeast,
                          static_cast<std::size_t>(probe) + kMaxCopy, old, room, symbols);
        if (head.outcome != HeadDecode::kNeedMore || have == readLimit) break;
        have = std::min(readLimit, have * 4);
    }
    if (head.outcome != HeadDecode::kDone || head.produced > e.uncompressedSize) return std::nullopt;
    const ContentChange change = ChangeOf(old, r);
    const std::optional<ResumePoint> resume = FindResume(symbols, change);
    if (!resume) return std::nullopt;
    const std::size_t cutAt = resume->at;

    const std::uint64_t restLength = e.uncompressedSize - cutAt;
    // Checked past the junction at least as far as a copy can reach back over the change.
    const std::uint64_t probeLength =
        std::min<std::uint64_t>(std::max<std::uint64_t>(probe, change.to + kCopyReach - cutAt), restLength);
    if (head.produced < cutAt + probeLength) return std::nullopt;
    const std::uint32_t oldHeadCrc = Crc32(0, old, cutAt);
    const std::uint32_t probeCrc = Crc32(0, old + cutAt, static_cast<std::size_t>(probeLength));
    if (probeLength == restLength) {
        // The probe reached the end: the original must end there, as its directory says.
        if (!head.ended || head.produced != e.uncompressedSize || (head.endBit + 7) / 8 != e.compressedSize ||
            CrcOfJoined(oldHeadCrc, probeCrc, probeLength) != e.crc32)
            return std::nullopt;
    }

    // The new head: the new prefix, and the old content after it up to the resume point.
    const std::size_t newHeadLength = cutAt + change.inserted.size() - (change.to - change.from);
    std::uint32_t newHeadCrc = Crc32(0, r.newPrefix.data(), std::min<std::size_t>(newHeadLength, r.newPrefix.size()));
    if (cutAt > r.oldPrefixLength)
        newHeadCrc = Crc32(newHeadCrc, old + r.oldPrefixLength, static_cast<std::size_t>(cutAt - r.oldPrefixLength));
    BitWriter bits;
    const std::uint64_t junctionBit =
        WriteHead(symbols, old, change, *resume, reinterpret_cast<const unsigned char*>(raw->data()), bits);

    // The bytes before the junction's go first: the check is told of the
    // junction before the byte it falls in.
    const std::string& whole = bits.Bytes();
    const std::size_t before = static_cast<std::size_t>(junctionBit / 8);
    out(whole.data(), before);
    const Junction junction{junctionBit, newHeadLength, probeLength, CrcOfJoined(newHeadCrc, probeCrc, probeLength)};
    if (check) check->ExpectJunction(junction);
    out(whole.data() + before, whole.size() - before);
    std::uint64_t written = whole.size();
    written += WriteOriginalFrom(file, e, resume->bit, bits.PendingValue(), out);

    // CRC of the reused tail from the whole one and the head's: no need to inflate it.
    const std::uint32_t restCrc = CrcOfTail(e.crc32, oldHeadCrc, restLength);
    EncodedPart p;
    p.crc32 = CrcOfJoined(newHeadCrc, restCrc, restLength);
    p.compressedSize = written;
    p.uncompressedSize = newHeadLength + restLength;
    p.spliced = true;
    p.reencoded = true;
    p.boundaryBit = resume->bit;
    p.junction = junction;
    return p;
}

}  // namespace engine::zip::detail
