#include "engine/zip/symbol_splice.h"

#include <algorithm>
#include <string_view>

#include "engine/zip/block_writer.h"
#include "engine/zip/crc.h"
#include "engine/zip/crc_algebra.h"
#include "engine/zip/deflate_bits.h"
#include "engine/zip/symbol_edit.h"
#include "engine/zip/whole_part.h"

namespace engine::zip::detail {

namespace {

// The head is held in memory, content and compressed bytes up to this much
// each (and its symbols), as a small part is: a longer one streams instead.
constexpr std::uint64_t kHeadLimit = kWholePartLimit;
constexpr std::size_t kFirstRead = 128 * 1024;

}  // namespace

BitWriter WriteChanged(const SymbolStream& symbols, const unsigned char* old, const Replacement& r, bool final) {
    const ContentChange change = NarrowChange(
        std::string_view(reinterpret_cast<const char*>(old), static_cast<std::size_t>(r.oldPrefixLength)), r.newPrefix, 0);
    BitWriter bits;
    WriteBlocks(EditSymbols(symbols, old, change), final, bits);
    return bits;
}

std::optional<EncodedPart> SpliceSymbols(InputFile& file, const Entry& e, const Replacement& r, const Sink& out,
                                         std::uint64_t window, std::uint64_t probe, DeflateCheck* check) {
    if (e.method != 8 || r.oldPrefixLength > e.uncompressedSize) return std::nullopt;
    const auto room = static_cast<std::size_t>(std::min(e.uncompressedSize, kHeadLimit));
    const auto readLimit = static_cast<std::size_t>(std::min(e.compressedSize, kHeadLimit));

    // Read more of the original's compressed bytes until the head and the probe decode.
    ScratchBuffer content(room + 1);
    auto* const old = reinterpret_cast<unsigned char*>(content.data());
    SymbolStream symbols;
    HeadDecode head;
    std::size_t have = std::min(readLimit, kFirstRead);
    for (;;) {
        ScratchBuffer raw(have + 1);
        file.ReadAt(e.dataOffset, raw.data(), have);
        head = DecodeHead(reinterpret_cast<const unsigned char*>(raw.data()), have,
                          static_cast<std::size_t>(r.oldPrefixLength + window), static_cast<std::size_t>(probe), old,
                          room, symbols);
        if (head.outcome != HeadDecode::kNeedMore || have == readLimit) break;
        have = std::min(readLimit, have * 4);
    }
    if (head.outcome != HeadDecode::kDone || head.headLength > e.uncompressedSize || head.produced > e.uncompressedSize)
        return std::nullopt;

    const std::uint64_t restLength = e.uncompressedSize - head.headLength;
    const std::uint64_t probeLength = std::min<std::uint64_t>(probe, restLength);
    if (head.produced < head.headLength + probeLength) return std::nullopt;
    const std::uint32_t oldHeadCrc = Crc32(0, old, head.headLength);
    const std::uint32_t probeCrc = Crc32(0, old + head.headLength, static_cast<std::size_t>(probeLength));
    if (probeLength == restLength) {
        // The probe reached the end: the original must end there, as its directory says.
        if (!head.ended || head.produced != e.uncompressedSize || (head.endBit + 7) / 8 != e.compressedSize ||
            CrcOfJoined(oldHeadCrc, probeCrc, probeLength) != e.crc32)
            return std::nullopt;
    }

    const std::uint64_t newHeadLength = r.newPrefix.size() + (head.headLength - r.oldPrefixLength);
    std::uint32_t newHeadCrc = Crc32(0, r.newPrefix.data(), r.newPrefix.size());
    newHeadCrc = Crc32(newHeadCrc, old + r.oldPrefixLength, static_cast<std::size_t>(head.headLength - r.oldPrefixLength));
    BitWriter bits = WriteChanged(symbols, old, r, false);
    const int residue = static_cast<int>(head.boundaryBit & 7);
    PutEmptyBlocks(bits, (residue - bits.PendingBits()) & 7);

    // The whole bytes before the junction go first: the check is told of the
    // junction before the byte it falls in.
    std::string& whole = bits.Bytes();
    out(whole.data(), whole.size());
    std::uint64_t written = whole.size();
    const Junction junction{written * 8 + static_cast<std::uint64_t>(residue), newHeadLength, probeLength,
                            CrcOfJoined(newHeadCrc, probeCrc, probeLength)};
    if (check) check->ExpectJunction(junction);
    written += WriteOriginalFrom(file, e, head.boundaryBit, bits.PendingValue(), out);

    // CRC of the reused tail from the whole one and the head's: no need to inflate it.
    const std::uint32_t restCrc = CrcOfTail(e.crc32, oldHeadCrc, restLength);
    EncodedPart p;
    p.crc32 = CrcOfJoined(newHeadCrc, restCrc, restLength);
    p.compressedSize = written;
    p.uncompressedSize = newHeadLength + restLength;
    p.spliced = true;
    p.reencoded = true;
    p.boundaryBit = head.boundaryBit;
    p.junction = junction;
    return p;
}

}  // namespace engine::zip::detail
