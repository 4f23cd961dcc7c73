/*
 * Turns the directory's bytes into two parallel lists with the same indexes: the raw entries with
 * their links, and the public entries with their parent. All slots are parsed first, then the tree
 * is walked from the root to fill in type, parent and size. Slots the walk does not reach keep
 * only their name.
 */
#include "directory.h"

#include <utility>

#include "engine/little_endian.h"
#include "platform/text.h"
#include "sectors.h"

namespace engine::cfb::detail {

std::string NameFromUtf16(const char* bytes, std::size_t length) {
    // An odd last byte is dropped, since a UTF-16 unit takes two: length 5 is read as 4.
    std::string_view units(bytes, length & ~std::size_t{1});
    // The name ends at its terminating zero.
    for (std::size_t i = 0; i + 1 < units.size(); i += 2)
        if (units[i] == 0 && units[i + 1] == 0) {
            units = units.substr(0, i);
            break;
        }
    return platform::Utf16LeToUtf8(units);
}

namespace {

RawEntry ParseEntry(const char* b, bool version3) {
    RawEntry e;
    // The name field is 64 bytes long; the clamp keeps a larger stated length from reading the
    // fields behind it as text.
    const std::size_t nameBytes = Get16(b + 0x40);
    e.name = NameFromUtf16(b, nameBytes < 64 ? nameBytes : 64);
    e.type = static_cast<std::uint8_t>(b[0x42]);
    e.left = Get32(b + 0x44);
    e.right = Get32(b + 0x48);
    e.child = Get32(b + 0x4C);
    e.start = Get32(b + kEntryStartOffset);
    // Version 3 writers leave junk in the high half of the size.
    e.size = version3 ? Get32(b + kEntrySizeOffset) : Get64(b + kEntrySizeOffset);
    return e;
}

// Visits the root's tree of children and every storage's below it; an entry
// reached twice means the links loop.
void WalkTree(Directory& d) {
    const std::size_t count = d.raw.size();
    std::vector<bool> visited(count, false);
    // Marking the root first means that a link back to entry 0 is reported as a loop.
    visited[0] = true;
    d.entries[0] = {d.raw[0].name, kTypeRoot, 0, d.raw[0].size};
    // An explicit stack replaces recursion, so a long chain of siblings cannot exhaust the call
    // stack.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{d.raw[0].child, 0}};  // entry, parent
    while (!pending.empty()) {
        const auto [id, parent] = pending.back();
        pending.pop_back();
        if (id == kNoStream) continue;
        // The range must be checked before the id indexes visited and raw.
        if (id >= count) throw Error("ディレクトリの項目がディレクトリの外を指しています");
        if (visited[id]) throw Error("ディレクトリがループしています");
        visited[id] = true;
        const RawEntry& e = d.raw[id];
        if (e.type != kTypeStorage && e.type != kTypeStream) throw Error("ディレクトリの項目の種類が不正です");
        d.entries[id] = {e.name, e.type, parent, e.type == kTypeStream ? e.size : 0};
        // Left and right are siblings and inherit this entry's parent; only a storage's child gets
        // the storage itself as parent.
        pending.emplace_back(e.left, parent);
        pending.emplace_back(e.right, parent);
        if (e.type == kTypeStorage) pending.emplace_back(e.child, id);
    }
}

}  // namespace

Directory ReadDirectory(Source& directory, bool version3) {
    Directory d;
    const std::uint64_t count = directory.Size() / kEntrySize;
    if (count == 0) throw Error("ディレクトリがありません");
    char b[kEntrySize];
    d.raw.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        directory.ReadAt(i * kEntrySize, b, kEntrySize);
        d.raw.push_back(ParseEntry(b, version3));
    }
    // The walk takes entry 0 as the root without looking at its type, so it is checked here.
    if (d.raw[0].type != kTypeRoot) throw Error("ルートの項目がありません");
    d.entries.resize(d.raw.size());
    for (std::size_t i = 0; i < d.raw.size(); ++i) d.entries[i].name = d.raw[i].name;
    WalkTree(d);
    return d;
}

}  // namespace engine::cfb::detail
