#pragma once
// Builds the records of a rewritten archive.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/zip/archive.h"

namespace engine::zip::detail {

// An unchanged entry's central record with its new local header offset:
// patched in place where the value fits, otherwise given a ZIP64 block.
std::string MovedCentralRecord(const Entry& e, std::uint64_t newOffset);

// A changed entry is written deflated, with a data descriptor after its data
// (so nothing needs to be buffered); zip64 says whether its sizes may need 64 bits.
struct ChangedEntry {
    std::uint32_t crc32;
    std::uint64_t compressedSize, uncompressedSize;
    std::uint64_t localHeaderOffset;
    bool zip64;
};

// `oldLocalHeader` is the original local header with its name and extra field.
std::string ChangedLocalHeader(const Entry& e, std::string_view oldLocalHeader, bool zip64);
std::string DataDescriptor(const ChangedEntry& c);
std::string ChangedCentralRecord(const Entry& e, const ChangedEntry& c);

// What EndRecords writes, as a reader of the written archive finds it.
ArchiveEnd WrittenEnd(const ArchiveEnd& original, std::uint64_t count, std::uint64_t centralOffset,
                      std::uint64_t centralSize);

// ZIP64 end record and locator where needed (or where the original had them), then the end record,
// then the original's bytes after its end record as they were.
std::string EndRecords(const ArchiveEnd& original, std::uint64_t count, std::uint64_t centralOffset,
                       std::uint64_t centralSize);

}  // namespace engine::zip::detail
