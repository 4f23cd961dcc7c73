#include "engine/zip/whole_part.h"

#include <algorithm>
#include <cstring>

#include "engine/deflate/deflate.h"
#include "engine/zip/error.h"
#include "engine/zip/symbol_splice.h"

namespace engine::zip::detail {

using namespace deflate;

namespace {

std::uint32_t Crc(const char* data, std::size_t n) {
    return Crc32(0, data, n);
}

// Written from the original's symbols, clearly larger than compressing
// afresh would make it: the original may have been compressed poorly, or
// the change undo much of it.
bool ClearlyLarger(std::size_t written, std::size_t rawLength, const Replacement& r) {
    return written > rawLength + r.newPrefix.size() + rawLength / 64 + 64;
}

// Written again from the original's symbols before the resume point, the
// change carried over, then the original's own bits
// (deflate/symbol_resume.h). The content is decoded only as far as the
// search for that point goes, in the same pass, and the CRC of the rest taken from the stored one: the check of
// what was written inflates it whole, and a save whose part does not match
// is made again without reuse, which checks the original as it goes.
// nullopt where there is no resume point or the result would be clearly
// larger.
std::optional<WholePart> ResumeWhole(const unsigned char* raw, std::size_t rawLength, const Entry& e,
                                     const Replacement& r, unsigned char* old, std::size_t room, const Sink& out,
                                     std::size_t reach) {
    SymbolStream symbols;
    const ResumeSearch resume =
        FindResumeKeeping(raw, rawLength, static_cast<std::size_t>(r.oldPrefixLength), reach, old, room, symbols);
    if (resume.outcome != ResumeSearch::kFound) return std::nullopt;
    const std::size_t at = resume.point.at;
    if (at > e.uncompressedSize) return std::nullopt;

    const std::string written = WriteResumed(symbols, old, ChangeOf(old, r), resume.point, raw, rawLength);
    if (ClearlyLarger(written.size(), rawLength, r)) return std::nullopt;
    const std::uint64_t rest = e.uncompressedSize - at;
    const std::uint32_t restCrc = CrcOfTail(e.crc32, Crc32(0, old, at), rest);
    out(written.data(), written.size());
    return WholePart{CrcOfJoined(NewHeadCrc(old, r, at), restCrc, rest), written.size(),
                     r.newPrefix.size() + (e.uncompressedSize - r.oldPrefixLength), true, reach < kCopyReach};
}

// Written again from all of the original's symbols, the change carried over:
// nullopt where the original does not decode cleanly to its size and CRC,
// or where the result would be clearly larger.
std::optional<std::string> Reencode(const unsigned char* raw, std::size_t rawLength, unsigned char* old,
                                    std::size_t oldSize, std::uint32_t crc, const Replacement& r) {
    SymbolStream symbols;
    if (!DecodeSymbols(raw, rawLength, old, oldSize, symbols) || Crc32(0, old, oldSize) != crc) return std::nullopt;
    BitWriter bits = WriteChanged(symbols, old, r, true);
    if (bits.PendingBits()) bits.Put(0, 8 - bits.PendingBits());
    if (ClearlyLarger(bits.Bytes().size(), rawLength, r)) return std::nullopt;
    return std::move(bits.Bytes());
}

}  // namespace

bool FitsInMemory(const Entry& e, const Replacement& r) {
    return e.uncompressedSize <= kWholePartLimit && e.compressedSize <= kWholePartLimit &&
           r.oldPrefixLength <= e.uncompressedSize &&
           r.newPrefix.size() + (e.uncompressedSize - r.oldPrefixLength) <= kWholePartLimit;
}

std::optional<WholePart> EncodeWholePart(InputFile& file, const Entry& e, const Replacement& r,
                                         const Sink& out, bool reuseSymbols, std::size_t resumeReach) {
    if ((e.method != 0 && e.method != 8) || !FitsInMemory(e, r)) return std::nullopt;
    const std::size_t oldSize = static_cast<std::size_t>(e.uncompressedSize);
    const std::size_t keep = oldSize - static_cast<std::size_t>(r.oldPrefixLength);
    const std::size_t newSize = r.newPrefix.size() + keep;

    // The new content is assembled in one buffer: the new prefix, then the
    // original decoded straight after it, its own prefix overwritten by a move.
    const auto rawLength = static_cast<std::size_t>(e.compressedSize);
    std::optional<ScratchBuffer> copy;
    const char* raw = file.Held(e.dataOffset, rawLength);
    if (!raw) {
        copy.emplace(rawLength + 1);
        file.ReadAt(e.dataOffset, copy->data(), rawLength);
        raw = copy->data();
    }
    ScratchBuffer content(std::max(newSize, oldSize) + 1);
    auto* const oldBytes = reinterpret_cast<unsigned char*>(content.data());
    std::optional<std::string> reencoded;
    if (e.method == 8 && reuseSymbols) {
        if (auto p = ResumeWhole(reinterpret_cast<const unsigned char*>(raw), rawLength, e, r, oldBytes, oldSize, out,
                                 resumeReach))
            return p;
        reencoded = Reencode(reinterpret_cast<const unsigned char*>(raw), rawLength, oldBytes, oldSize, e.crc32, r);
    }
    if (!reencoded) {
        if (e.method == 0) {
            if (e.compressedSize != e.uncompressedSize) return std::nullopt;
            std::memcpy(content.data(), raw, oldSize);
        } else {
            std::size_t in = 0, got = 0;
            // The data must end exactly where the directory says, at its declared size.
            if (!InflateInMemory(raw, rawLength, content.data(), oldSize, &in, &got) || in != e.compressedSize ||
                got != oldSize)
                return std::nullopt;
        }
        if (Crc(content.data(), oldSize) != e.crc32) return std::nullopt;
    }
    std::memmove(content.data() + r.newPrefix.size(), content.data() + r.oldPrefixLength, keep);
    std::memcpy(content.data(), r.newPrefix.data(), r.newPrefix.size());

    if (reencoded) {
        out(reencoded->data(), reencoded->size());
        return WholePart{Crc(content.data(), newSize), reencoded->size(), newSize, true};
    }
    std::size_t n = 0;
    const ScratchBuffer packed = CompressInMemory(content.data(), newSize, &n);
    out(packed.data(), n);
    return WholePart{Crc(content.data(), newSize), n, newSize, false};
}

}  // namespace engine::zip::detail
