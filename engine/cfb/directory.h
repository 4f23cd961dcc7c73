#pragma once
// The directory: 128-byte entries in a chain of sectors, storages' children
// kept as red-black trees of siblings.
#include <cstdint>
#include <string>
#include <vector>

#include "compound_file.h"
#include "source.h"

namespace engine::cfb::detail {

inline constexpr std::size_t kEntrySize = 128;
inline constexpr std::size_t kEntryStartOffset = 0x74;
inline constexpr std::size_t kEntrySizeOffset = 0x78;

enum : std::uint8_t { kTypeUnused = 0, kTypeStorage = 1, kTypeStream = 2, kTypeRoot = 5 };

struct RawEntry {
    std::string name;  // UTF-8
    std::uint8_t type = kTypeUnused;
    std::uint32_t left = 0, right = 0, child = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;  // as meaningful for the version (v3: low 32 bits)
};

struct Directory {
    std::vector<RawEntry> raw;
    // One per entry slot; slots not reachable from the root are shown unused.
    std::vector<DirectoryEntry> entries;
};

// Reads every entry of `directory` (the directory chain's bytes) and walks
// the tree from the root, each entry visited at most once.
Directory ReadDirectory(Source& directory, bool version3);

// UTF-16LE (up to the first null) to UTF-8; unpaired surrogates become U+FFFD.
std::string NameFromUtf16(const char* bytes, std::size_t length);

}  // namespace engine::cfb::detail
