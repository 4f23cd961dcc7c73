#include "engine/zip/symbol_splice.h"

#include <algorithm>
#include <string_view>

#include "engine/deflate/deflate.h"
#include "engine/zip/whole_part.h"

namespace engine::zip::detail {

using namespace deflate;

namespace {

// The head is held in memory, content and compressed bytes up to this much
// each (and its symbols), as a small part is: a longer one streams instead.
constexpr std::uint64_t kHeadLimit = kWholePartLimit;
constexpr std::size_t kFirstRead = 128 * 1024;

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

std::uint32_t NewHeadCrc(const unsigned char* old, const Replacement& r, std::size_t at) {
    const std::uint32_t prefix = Crc32(0, r.newPrefix.data(), r.newPrefix.size());
    return Crc32(prefix, old + r.oldPrefixLength, at - static_cast<std::size_t>(r.oldPrefixLength));
}

std::optional<EncodedPart> SpliceSymbols(InputFile& file, const Entry& e, const Replacement& r, const Sink& out,
                                         std::uint64_t probe, DeflateCheck* check) {
    if (e.method != 8 || r.oldPrefixLength > e.uncompressedSize) return std::nullopt;
    const auto room = static_cast<std::size_t>(std::min(e.uncompressedSize, kHeadLimit));
    const auto readLimit = static_cast<std::size_t>(std::min(e.compressedSize, kHeadLimit));

    // Read more of the original's compressed bytes until the resume point
    // is found and the head before it and the probe past it decode. The
    // probe reaches at least as far as a copy can reach back over the change.
    const auto probeWanted = static_cast<std::size_t>(std::max<std::uint64_t>(probe, kCopyReach));
    ScratchBuffer content(room + 1);
    auto* const old = reinterpret_cast<unsigned char*>(content.data());
    // One pass finds the point and keeps the head's symbols and the content
    // through the probe.
    SymbolStream symbols;
    ResumeSearch resume;
    std::size_t have = std::min(readLimit, kFirstRead);
    std::optional<ScratchBuffer> raw;
    for (;;) {
        raw.emplace(have + 1);
        file.ReadAt(e.dataOffset, raw->data(), have);
        const auto* const data = reinterpret_cast<const unsigned char*>(raw->data());
        resume = FindResumeKeeping(data, have, static_cast<std::size_t>(r.oldPrefixLength), kCopyReach, old, room,
                                   symbols, probeWanted);
        if (resume.outcome == ResumeSearch::kFound) break;
        if (resume.outcome != ResumeSearch::kNeedMore || have == readLimit) return std::nullopt;
        have = std::min(readLimit, have * 4);
    }
    const std::size_t cutAt = resume.point.at;
    if (resume.produced > e.uncompressedSize) return std::nullopt;
    const ContentChange change = ChangeOf(old, r);

    const std::uint64_t restLength = e.uncompressedSize - cutAt;
    const std::uint64_t probeLength = std::min<std::uint64_t>(probeWanted, restLength);
    if (resume.produced < cutAt + probeLength) return std::nullopt;
    const std::uint32_t oldHeadCrc = Crc32(0, old, cutAt);
    const std::uint32_t probeCrc = Crc32(0, old + cutAt, static_cast<std::size_t>(probeLength));
    if (probeLength == restLength) {
        // The probe reached the end: the original must end there, as its directory says.
        if (!resume.ended || resume.produced != e.uncompressedSize || (resume.endBit + 7) / 8 != e.compressedSize ||
            CrcOfJoined(oldHeadCrc, probeCrc, probeLength) != e.crc32)
            return std::nullopt;
    }

    // The new head: the new prefix, and the old content after it up to the resume point.
    const std::size_t newHeadLength = cutAt + r.newPrefix.size() - static_cast<std::size_t>(r.oldPrefixLength);
    const std::uint32_t newHeadCrc = NewHeadCrc(old, r, cutAt);
    BitWriter bits;
    const std::uint64_t junctionBit =
        WriteHead(symbols, old, change, resume.point, reinterpret_cast<const unsigned char*>(raw->data()), bits);

    // The bytes before the junction's go first: the check is told of the
    // junction before the byte it falls in.
    const std::string& whole = bits.Bytes();
    const std::size_t before = static_cast<std::size_t>(junctionBit / 8);
    out(whole.data(), before);
    const Junction junction{junctionBit, newHeadLength, probeLength, CrcOfJoined(newHeadCrc, probeCrc, probeLength)};
    if (check) check->ExpectJunction(junction);
    out(whole.data() + before, whole.size() - before);
    std::uint64_t written = whole.size();
    written += WriteOriginalFrom(file, e, resume.point.bit, bits.PendingValue(), out);

    // CRC of the reused tail from the whole one and the head's: no need to inflate it.
    const std::uint32_t restCrc = CrcOfTail(e.crc32, oldHeadCrc, restLength);
    EncodedPart p;
    p.crc32 = CrcOfJoined(newHeadCrc, restCrc, restLength);
    p.compressedSize = written;
    p.uncompressedSize = newHeadLength + restLength;
    p.spliced = true;
    p.reencoded = true;
    p.boundaryBit = resume.point.bit;
    p.junction = junction;
    return p;
}

}  // namespace engine::zip::detail
