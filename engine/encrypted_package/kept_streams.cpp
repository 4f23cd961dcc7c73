/*
 * Compares two compound files and throws at the first difference: the number of entries, then each
 * entry's name, type and parent, then a stream's size and bytes. Entries are paired by index, so
 * the written directory has to keep the original's order.
 */
#include "engine/encrypted_package/kept_streams.h"

#include <algorithm>
#include <vector>

#include "engine/encrypted_package/encrypted_container.h"

namespace engine::encrypted_package {

namespace {

[[noreturn]] void Differs(const std::string& name) {
    throw platform::Error("書き込んだ複合ファイルのエントリが元と違います（" + name + "）");
}

}  // namespace

void CheckKeptStreams(const cfb::CompoundFile& original, const cfb::CompoundFile& written) {
    const auto& before = original.Entries();
    const auto& after = written.Entries();
    if (before.size() != after.size()) Differs("数");
    const auto info = original.FindRootStream(kInfoStream), package = original.FindRootStream(kPackageStream);
    std::vector<char> a(64 * 1024), b(64 * 1024);
    for (std::uint32_t i = 0; i < before.size(); ++i) {
        const cfb::DirectoryEntry &was = before[i], &is = after[i];
        if (was.name != is.name || was.type != is.type || was.parent != is.parent) Differs(was.name);
        // The two encryption streams are exempt from the size and byte comparison, as a save
        // renews them. An absent one is an empty optional, which equals no index.
        if (was.type != 2 || i == info || i == package) continue;
        if (was.size != is.size) Differs(was.name);
        const auto from = original.OpenStream(i), to = written.OpenStream(i);
        // 100,000 bytes are compared as 65,536 and then 34,464; an empty stream skips the loop.
        for (std::uint64_t at = 0; at < was.size;) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(a.size(), was.size - at));
            from->ReadAt(at, a.data(), k);
            to->ReadAt(at, b.data(), k);
            if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(k), b.begin())) Differs(was.name);
            at += k;
        }
    }
}

}  // namespace engine::encrypted_package
