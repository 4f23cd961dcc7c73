/*
 * Finds where each size, offset and disk number of a ZIP central directory record is stored, then
 * reads it. LayoutOf notes the ZIP64 positions that replace marked fields, and ValuesOf relies on
 * them, so both need the same record.
 */
#include "engine/zip/central_record.h"

#include "engine/little_endian.h"
#include "engine/zip/error.h"
#include "engine/zip/extra_field.h"
#include "engine/zip/format.h"

namespace engine::zip::detail {

std::size_t CentralLayout::Size() const { return kCentralHeaderSize + nameLength + extraLength + commentLength; }
std::size_t CentralLayout::ExtraStart() const { return kCentralHeaderSize + nameLength; }

// The fixed fields are read before the length check, so the record must hold at least
// kCentralHeaderSize bytes.
CentralLayout LayoutOf(std::string_view record) {
    CentralLayout l;
    const char* p = record.data();
    l.nameLength = Get16(p + 28);
    l.extraLength = Get16(p + 30);
    l.commentLength = Get16(p + 32);
    if (l.Size() > record.size()) throw Error("ZIP 形式が壊れています (中央ディレクトリのレコードが中央ディレクトリの終わりを越えています)");
    const bool wantUsize = Get32(p + 24) == 0xFFFFFFFFu;
    const bool wantCsize = Get32(p + 20) == 0xFFFFFFFFu;
    const bool wantOffset = Get32(p + 42) == 0xFFFFFFFFu;
    const bool wantDisk = Get16(p + 34) == 0xFFFF;
    if (!(wantUsize || wantCsize || wantOffset || wantDisk)) return l;

    const std::string_view extra = record.substr(l.ExtraStart(), l.extraLength);
    const auto block = FindExtra(extra, kZip64ExtraId);
    if (!block) throw Error("ZIP 形式が壊れています (ZIP64 の情報がありません)");
    // Counted from the start of the record, as ValuesOf adds the positions to record.data().
    std::size_t pos = l.ExtraStart() + block->dataOffset;
    const std::size_t end = pos + block->size;
    auto take = [&](bool wanted, std::size_t width, std::optional<std::size_t>& at) {
        if (!wanted) return;
        if (pos + width > end) throw Error("ZIP 形式が壊れています (ZIP64 の情報が足りません)");
        at = pos;
        pos += width;
    };
    // The block holds only the marked values, in this order and without tags. With just the
    // compressed size and the offset marked, they lie at 0 and 8 of the block, which then needs 16
    // bytes.
    take(wantUsize, 8, l.zip64Uncompressed);
    take(wantCsize, 8, l.zip64Compressed);
    take(wantOffset, 8, l.zip64Offset);
    take(wantDisk, 4, l.zip64Disk);
    return l;
}

CentralValues ValuesOf(std::string_view record, const CentralLayout& l) {
    const char* p = record.data();
    CentralValues v;
    v.compressedSize = l.zip64Compressed ? Get64(p + *l.zip64Compressed) : Get32(p + 20);
    v.uncompressedSize = l.zip64Uncompressed ? Get64(p + *l.zip64Uncompressed) : Get32(p + 24);
    v.localHeaderOffset = l.zip64Offset ? Get64(p + *l.zip64Offset) : Get32(p + 42);
    v.disk = l.zip64Disk ? Get32(p + *l.zip64Disk) : Get16(p + 34);
    return v;
}

}  // namespace engine::zip::detail
