/*
 * Builds the ZIP headers of a rewritten archive: central records of entries that were moved or
 * changed, the local header and data descriptor of changed ones, and the closing records. A
 * changed entry's local header carries no CRC or sizes; DataDescriptor and ChangedCentralRecord
 * supply them. Its zip64 choice must be the same in all three, since it sets the width of the
 * descriptor's sizes. WrittenEnd and EndRecords make the same tests on the same arguments, so the
 * first describes what the second writes.
 */
#include "engine/zip/records.h"

#include <algorithm>

#include "engine/little_endian.h"
#include "engine/zip/central_record.h"
#include "engine/zip/extra_field.h"
#include "engine/zip/format.h"

namespace engine::zip::detail {

namespace {

// In a 32-bit field this value means that the real one is in the ZIP64 data, so a value equal to
// it has to move there too: hence the >= tests.
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kVersionDeflate = 20;

// A central record rebuilt from its parts with a new ZIP64 block holding
// the values that do not fit in their 32-bit fields.
std::string RebuildCentral(const Entry& e, const CentralLayout& l, std::uint32_t crc, std::uint64_t csize,
                           std::uint64_t usize, std::uint64_t offset, std::uint16_t flags, std::uint16_t method,
                           bool forceZip64Sizes) {
    const std::string& old = e.centralRecord;
    // Forcing keeps both sizes in the block even when they are small, to agree with a local header
    // written with a ZIP64 block.
    const bool bigU = forceZip64Sizes || usize >= kMax32, bigC = forceZip64Sizes || csize >= kMax32,
               bigO = offset >= kMax32;
    std::string zip64;
    // The block holds just the values whose 32-bit fields are saturated, in this fixed order. With
    // usize 5,000,000,000, csize 1,000 and offset 10, unforced, it is 8 bytes long and only the
    // uncompressed size field reads 0xFFFFFFFF.
    if (bigU) Append64(zip64, usize);
    if (bigC) Append64(zip64, csize);
    if (bigO) Append64(zip64, offset);
    // The old ZIP64 block goes first, or a reader could find its outdated values beside the new
    // ones.
    std::string extra = WithoutExtra(std::string_view(old).substr(l.ExtraStart(), l.extraLength), kZip64ExtraId);
    if (!zip64.empty()) {
        std::string block;
        Append16(block, kZip64ExtraId);
        Append16(block, static_cast<std::uint16_t>(zip64.size()));
        extra = block + zip64 + extra;
    }
    // The length field has 16 bits, and the new block can push a nearly full field over: 65,530
    // bytes plus a 12-byte block no longer fit.
    if (extra.size() > 0xFFFF) throw Error("ZIP 形式が壊れています (拡張フィールドが大きすぎます)");

    std::string r;
    Append32(r, kCentralSig);
    Append16(r, Get16(old.data() + 4));  // version made by
    std::uint16_t needed = Get16(old.data() + 6);
    // The version is only ever raised: a record asking for 10 gets 20 for deflate and 45 with a
    // ZIP64 block, while a higher one stays.
    if (method == 8) needed = std::max(needed, kVersionDeflate);
    if (!zip64.empty()) needed = std::max(needed, kVersionZip64);
    Append16(r, needed);
    Append16(r, flags);
    Append16(r, method);
    r.append(old, 12, 4);  // time, date
    Append32(r, crc);
    Append32(r, bigC ? kMax32 : static_cast<std::uint32_t>(csize));
    Append32(r, bigU ? kMax32 : static_cast<std::uint32_t>(usize));
    Append16(r, static_cast<std::uint16_t>(l.nameLength));
    Append16(r, static_cast<std::uint16_t>(extra.size()));
    Append16(r, static_cast<std::uint16_t>(l.commentLength));
    Append16(r, 0);             // disk
    r.append(old, 36, 6);    // internal and external attributes
    Append32(r, bigO ? kMax32 : static_cast<std::uint32_t>(offset));
    r.append(old, kCentralHeaderSize, l.nameLength);
    r += extra;
    r.append(old, l.ExtraStart() + l.extraLength, l.commentLength);
    return r;
}

}  // namespace

std::string MovedCentralRecord(const Entry& e, std::uint64_t newOffset) {
    const CentralLayout l = LayoutOf(e.centralRecord);
    std::string r = e.centralRecord;
    // An offset already held in the ZIP64 block is replaced there even if it would now fit in 32
    // bits, so the record keeps its length and its other fields.
    if (l.zip64Offset) {
        Set64(r.data() + *l.zip64Offset, newOffset);
        return r;
    }
    if (newOffset < kMax32) {
        Set32(r.data() + 42, static_cast<std::uint32_t>(newOffset));
        return r;
    }
    // The offset has outgrown its field and the record has no 64-bit place for it, so the block
    // must be added or enlarged, which shifts what follows.
    return RebuildCentral(e, l, e.crc32, e.compressedSize, e.uncompressedSize, newOffset, Get16(r.data() + 8),
                          e.method, false);
}

std::string ChangedLocalHeader(const Entry& e, std::string_view old, bool zip64) {
    const std::size_t nameLength = Get16(old.data() + 26), extraLength = Get16(old.data() + 28);
    // `old` must be exactly the fixed header, name and extra field by its own lengths; anything
    // else means the bytes do not match the header.
    if (old.size() != kLocalHeaderSize + nameLength + extraLength) throw Error("ZIP 形式が壊れています (ファイルが変更されました)");
    std::string extra = WithoutExtra(old.substr(kLocalHeaderSize + nameLength, extraLength), kZip64ExtraId);
    if (zip64) {
        std::string block;
        Append16(block, kZip64ExtraId);
        Append16(block, 16);
        Append64(block, 0);  // sizes follow in the data descriptor
        Append64(block, 0);
        extra = block + extra;
    }
    if (extra.size() > 0xFFFF) throw Error("ZIP 形式が壊れています (拡張フィールドが大きすぎます)");
    std::string h;
    Append32(h, kLocalSig);
    Append16(h, zip64 ? kVersionZip64 : kVersionDeflate);
    // Of the old flags only the UTF-8 one survives, as the others described the old data.
    // ChangedCentralRecord computes the same value, so both headers agree.
    Append16(h, static_cast<std::uint16_t>((e.flags & kFlagUtf8) | kFlagDescriptor));
    Append16(h, 8);
    h.append(old.substr(10, 4));  // time, date
    Append32(h, 0);
    // Saturated sizes send a reader to the ZIP64 block above.
    Append32(h, zip64 ? kMax32 : 0);
    Append32(h, zip64 ? kMax32 : 0);
    Append16(h, static_cast<std::uint16_t>(nameLength));
    Append16(h, static_cast<std::uint16_t>(extra.size()));
    h.append(old.substr(kLocalHeaderSize, nameLength));
    h += extra;
    return h;
}

// Gives 24 bytes with 64-bit sizes and 16 without. The narrowing below is exact only if the caller
// sets zip64 whenever a size needs more than 32 bits.
std::string DataDescriptor(const ChangedEntry& c) {
    std::string d;
    Append32(d, kDescriptorSig);
    Append32(d, c.crc32);
    if (c.zip64) {
        Append64(d, c.compressedSize);
        Append64(d, c.uncompressedSize);
    } else {
        Append32(d, static_cast<std::uint32_t>(c.compressedSize));
        Append32(d, static_cast<std::uint32_t>(c.uncompressedSize));
    }
    return d;
}

std::string ChangedCentralRecord(const Entry& e, const ChangedEntry& c) {
    const CentralLayout l = LayoutOf(e.centralRecord);
    const auto flags = static_cast<std::uint16_t>((e.flags & kFlagUtf8) | kFlagDescriptor);
    return RebuildCentral(e, l, c.crc32, c.compressedSize, c.uncompressedSize, c.localHeaderOffset, flags, 8,
                          c.zip64);
}

ArchiveEnd WrittenEnd(const ArchiveEnd& original, std::uint64_t count, std::uint64_t centralOffset,
                      std::uint64_t centralSize) {
    const bool zip64 = original.zip64 || count >= 0xFFFF || centralSize >= kMax32 || centralOffset >= kMax32;
    ArchiveEnd end = original;
    end.centralOffset = centralOffset;
    end.centralSize = centralSize;
    // An archive that becomes ZIP64 only now has no such values to keep, so it gets the ones
    // EndRecords writes in that case.
    if (zip64 && !original.zip64) {
        end.zip64MadeBy = end.zip64Needed = kVersionZip64;
        end.zip64DiskCount = 1;
    }
    end.zip64 = zip64;
    // A field is saturated when its value does not fit, or when it was before and a ZIP64 record
    // still holds the real one. So 70,000 entries saturate the count, and 10 do only if the
    // original's count was.
    end.countSaturated = count >= 0xFFFF || (zip64 && original.countSaturated);
    end.sizeSaturated = centralSize >= kMax32 || (zip64 && original.sizeSaturated);
    end.offsetSaturated = centralOffset >= kMax32 || (zip64 && original.offsetSaturated);
    return end;
}

std::string EndRecords(const ArchiveEnd& original, std::uint64_t count, std::uint64_t centralOffset,
                       std::uint64_t centralSize) {
    const bool zip64 = original.zip64 || count >= 0xFFFF || centralSize >= kMax32 || centralOffset >= kMax32;
    std::string r;
    if (zip64) {
        // The ZIP64 record starts right where the directory ends, so the result must be written
        // directly after it: a directory of 200 bytes at 1,000 puts the record at 1,200.
        const std::uint64_t recordOffset = centralOffset + centralSize;
        Append32(r, kZip64EndSig);
        // The record's size field leaves out the signature and itself, 4 + 8 bytes.
        Append64(r, kZip64EndSize - 12);
        Append16(r, original.zip64 ? original.zip64MadeBy : kVersionZip64);
        Append16(r, original.zip64 ? original.zip64Needed : kVersionZip64);
        Append32(r, 0);
        Append32(r, 0);
        // The count is given twice, for this disk and in total, which are equal in an archive on
        // one disk.
        Append64(r, count);
        Append64(r, count);
        Append64(r, centralSize);
        Append64(r, centralOffset);
        Append32(r, kZip64LocatorSig);
        Append32(r, 0);
        Append64(r, recordOffset);
        Append32(r, original.zip64 ? original.zip64DiskCount : 1);
    }
    // Fields the original left to the ZIP64 record stay saturated, so an unchanged archive ends identically.
    const bool satCount = count >= 0xFFFF || (zip64 && original.countSaturated);
    const bool satSize = centralSize >= kMax32 || (zip64 && original.sizeSaturated);
    const bool satOffset = centralOffset >= kMax32 || (zip64 && original.offsetSaturated);
    Append32(r, kEndSig);
    Append16(r, 0);
    Append16(r, 0);
    Append16(r, satCount ? 0xFFFF : static_cast<std::uint16_t>(count));
    Append16(r, satCount ? 0xFFFF : static_cast<std::uint16_t>(count));
    Append32(r, satSize ? kMax32 : static_cast<std::uint32_t>(centralSize));
    Append32(r, satOffset ? kMax32 : static_cast<std::uint32_t>(centralOffset));
    // The length covers the comment alone; the trailing bytes are written after it, uncounted.
    Append16(r, static_cast<std::uint16_t>(original.comment.size()));
    r += original.comment;
    r += original.trailing;
    return r;
}

}  // namespace engine::zip::detail
