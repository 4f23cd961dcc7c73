#include "engine/zip/part_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/deflate/deflate.h"
#include "engine/zip/inflate_reader.h"
#include "engine/zip/input_file.h"
#include "engine/zip/symbol_splice.h"
#include "engine/zip/whole_part.h"

namespace engine::zip::detail {

using namespace deflate;

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::uint64_t kWindow = 32 * 1024;
// How much of the original past the splice point the written data is checked
// against (inflating it again would take as long as the rest of the work).
constexpr std::uint64_t kProbe = 32 * 1024;

uLong Crc(uLong crc, const char* data, std::size_t n) {
    return Crc32(static_cast<std::uint32_t>(crc), data, n);
}

void CheckReplacement(const Entry& e, const Replacement& r) {
    if (r.oldPrefixLength > e.uncompressedSize) throw Error("置き換えの範囲が部品の外にあります (" + e.name + ")");
}

template <class Encoder>
EncodedPart Result(const Encoder& d) {
    EncodedPart p;
    p.crc32 = static_cast<std::uint32_t>(d.CrcOfInput());
    p.compressedSize = d.Written();
    p.uncompressedSize = d.Fed();
    return p;
}

// Too small to splice, or not to be spliced: written whole.
bool Recompressed(const Entry& e, const Replacement& r, bool reuse) {
    return !reuse || !CrcLengthSupported(e.uncompressedSize) || e.method != 8 || e.uncompressedSize < kSpliceMinSize ||
           r.oldPrefixLength + kWindow >= e.uncompressedSize;
}

// Whole re-compression: in memory where the part is small (from the
// original's symbols if `reuse`), else from a streaming reader (which checks
// the old CRC).
EncodedPart Recompress(const Archive& source, const Entry& e, const Replacement& r, const Sink& out, bool reuse,
                       std::size_t resumeReach) {
    if (const auto whole = EncodeWholePart(*source.File(), e, r, out, reuse, resumeReach)) {
        EncodedPart p;
        p.crc32 = whole->crc32;
        p.compressedSize = whole->compressedSize;
        p.uncompressedSize = whole->uncompressedSize;
        p.reencoded = whole->reencoded;
        p.resumeLikely = whole->resumeLikely;
        return p;
    }
    auto reader = source.Open(e);
    Deflater d(out);
    d.Feed(r.newPrefix.data(), r.newPrefix.size());
    ScratchBuffer buf(kChunk);
    std::uint64_t skip = r.oldPrefixLength;
    for (;;) {
        const std::size_t n = reader->Read(buf.data(), buf.size());
        if (n == 0) break;
        const std::size_t s = static_cast<std::size_t>(std::min<std::uint64_t>(skip, n));
        skip -= s;
        d.Feed(buf.data() + s, n - s);
    }
    d.Flush(Z_FINISH);
    return Result(d);
}

}  // namespace

std::uint64_t WriteOriginalFrom(InputFile& file, const Entry& e, std::uint64_t boundaryBit, std::uint8_t pending,
                                const Sink& out) {
    std::uint64_t pos = boundaryBit >> 3;
    std::uint64_t written = 0;
    if (const int residue = static_cast<int>(boundaryBit & 7)) {
        // Our pending low bits and the original's high bits share one byte.
        char original;
        file.ReadAt(e.dataOffset + pos, &original, 1);
        const char shared = static_cast<char>(JoinedByte(pending, static_cast<std::uint8_t>(original), residue));
        out(&shared, 1);
        ++written;
        ++pos;
    }
    ScratchBuffer buf(kChunk);
    while (pos < e.compressedSize) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), e.compressedSize - pos));
        file.ReadAt(e.dataOffset + pos, buf.data(), k);
        out(buf.data(), k);
        pos += k;
        written += k;
    }
    return written;
}

std::uint64_t EncodedSizeBound(const Entry& e, const Replacement& r) {
    const std::uint64_t size = r.newPrefix.size() + (e.uncompressedSize - std::min(r.oldPrefixLength, e.uncompressedSize));
    // deflateBound's formula, in 64 bits, plus room for a reused tail and the padding blocks.
    return size + (size >> 12) + (size >> 14) + (size >> 25) + 64 + e.compressedSize + 64;
}

bool WrittenWhole(const Entry& e, const Replacement& r, bool reuseOriginal) {
    return Recompressed(e, r, reuseOriginal) && FitsInMemory(e, r);
}

EncodedPart EncodePart(const Archive& source, const Entry& e, const Replacement& r, const Sink& out,
                       bool reuseOriginal, DeflateCheck* check, std::size_t resumeReach) {
    CheckReplacement(e, r);
    CheckReadable(e);
    if (Recompressed(e, r, reuseOriginal)) return Recompress(source, e, r, out, reuseOriginal, resumeReach);

    if (auto p = SpliceSymbols(*source.File(), e, r, out, kProbe, check)) return *p;
    return SpliceByInflating(source, e, r, out, check);
}

EncodedPart SpliceByInflating(const Archive& source, const Entry& e, const Replacement& r, const Sink& out,
                              DeflateCheck* check) {
    const std::shared_ptr<InputFile> file = source.File();
    const auto damaged = [&]() { return Error("圧縮データが壊れています (" + e.name + ")"); };
    PooledInflate inf;
    HeadEncoder d(out);
    d.Feed(r.newPrefix.data(), r.newPrefix.size());

    ScratchBuffer in(kChunk), buf(kChunk);
    std::uint64_t consumed = 0, produced = 0;
    uLong oldCrc = 0;
    // Gives inflate more of the original's compressed bytes once it has used up what it had.
    const auto refill = [&]() {
        if (inf->avail_in != 0 || consumed == e.compressedSize) return;
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), e.compressedSize - consumed));
        file->ReadAt(e.dataOffset + consumed, in.data(), k);
        consumed += k;
        inf->next_in = reinterpret_cast<Bytef*>(in.data());
        inf->avail_in = static_cast<uInt>(k);
    };
    const std::uint64_t threshold = r.oldPrefixLength + kWindow;
    for (;;) {
        // With the input used up, inflate may still have output to give.
        refill();
        inf->next_out = reinterpret_cast<Bytef*>(buf.data());
        inf->avail_out = static_cast<uInt>(buf.size());
        // Z_BLOCK stops at each block boundary, where data_type tells the bit position.
        const int ret = inflate(inf.get(), Z_BLOCK);
        const std::size_t got = buf.size() - inf->avail_out;
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) throw damaged();
        if (ret == Z_BUF_ERROR && got == 0 && (inf->avail_in != 0 || consumed == e.compressedSize)) throw damaged();
        if (got > e.uncompressedSize - produced)
            throw Error("展開後のサイズが大きすぎます (" + e.name + ")");
        oldCrc = Crc(oldCrc, buf.data(), got);
        if (produced + got > r.oldPrefixLength) {
            const std::size_t skip =
                produced >= r.oldPrefixLength ? 0 : static_cast<std::size_t>(r.oldPrefixLength - produced);
            d.Feed(buf.data() + skip, got - skip);
        }
        produced += got;

        if (ret == Z_STREAM_END) {
            // No usable boundary: everything has been re-compressed, so finish as a whole.
            if (produced != e.uncompressedSize || oldCrc != e.crc32) throw damaged();
            d.Finish();
            return Result(d);
        }
        const int dataType = inf->data_type;
        if ((dataType & 128) && !(dataType & 64) && produced >= threshold) break;
    }

    // The original's next block starts at this bit of its compressed data.
    const std::uint64_t totalIn = consumed - inf->avail_in;
    const std::uint64_t boundaryBit = totalIn * 8 - static_cast<std::uint64_t>(inf->data_type & 7);
    const int residue = static_cast<int>(boundaryBit & 7);

    // A little of the original past the boundary, which the written data must also give.
    const std::uint64_t restLength = e.uncompressedSize - produced;
    const std::uint64_t probeLength = std::min<std::uint64_t>(kProbe, restLength);
    uLong probeCrc = 0;
    for (std::uint64_t probed = 0; probed < probeLength;) {
        refill();
        inf->next_out = reinterpret_cast<Bytef*>(buf.data());
        inf->avail_out = static_cast<uInt>(std::min<std::uint64_t>(buf.size(), probeLength - probed));
        const int ret = inflate(inf.get(), Z_NO_FLUSH);
        const std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), probeLength - probed)) - inf->avail_out;
        if ((ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) || (ret == Z_BUF_ERROR && got == 0))
            throw damaged();
        probeCrc = Crc(probeCrc, buf.data(), got);
        probed += got;
        // An end before the directory's size: damaged.
        if (ret == Z_STREAM_END && (probed < probeLength || probeLength < restLength)) throw damaged();
    }
    if (probeLength == restLength) {
        // The probe reached the end: the original must end there, as its directory says.
        char extra;
        refill();
        inf->next_out = reinterpret_cast<Bytef*>(&extra);
        inf->avail_out = 1;
        if (inflate(inf.get(), Z_NO_FLUSH) != Z_STREAM_END || inf->avail_out != 1 ||
            CrcOfJoined(static_cast<std::uint32_t>(oldCrc), static_cast<std::uint32_t>(probeCrc), probeLength) != e.crc32)
            throw damaged();
    }

    BitWriter bits = d.FinishOpen(residue);
    const Junction junction{(d.Written() + bits.Bytes().size()) * 8 + static_cast<std::uint64_t>(residue), d.Fed(),
                            probeLength,
                            CrcOfJoined(static_cast<std::uint32_t>(d.CrcOfInput()), static_cast<std::uint32_t>(probeCrc),
                                        probeLength)};
    if (check) check->ExpectJunction(junction);
    const std::string& whole = bits.Bytes();
    out(whole.data(), whole.size());
    std::uint64_t written = d.Written() + whole.size();
    written += WriteOriginalFrom(*file, e, boundaryBit, bits.PendingValue(), out);

    // CRC of the reused tail from the whole one and the head's: no need to inflate it.
    const std::uint32_t restCrc = CrcOfTail(e.crc32, static_cast<std::uint32_t>(oldCrc), restLength);
    EncodedPart p;
    p.crc32 = CrcOfJoined(static_cast<std::uint32_t>(d.CrcOfInput()), restCrc, restLength);
    p.compressedSize = written;
    p.uncompressedSize = d.Fed() + restLength;
    p.spliced = true;
    p.boundaryBit = boundaryBit;
    p.junction = junction;
    return p;
}

}  // namespace engine::zip::detail
