/*
 * Loads the written bytes back with LoadCompoundFile and compares the result with the state before
 * the edit, entry by entry. The single-entry overload wraps its argument in a one-element map and
 * leaves the work to the map overload. A difference or a failed load throws Error; a plain return
 * means that what was compared is equal.
 */
#include "verify.h"

#include <algorithm>
#include <string>

namespace engine::cfb::detail {

namespace {

const char* const kMismatch = "書き込んだ複合ファイルを確かめられませんでした";

// Equal sizes are settled first, so one n fits both reads: 150000 bytes are read as 65536, 65536
// and 18928. Two empty sources count as equal without a read.
bool SameBytes(Source& a, Source& b) {
    if (a.Size() != b.Size()) return false;
    constexpr std::size_t kChunk = 1 << 16;
    std::string x(kChunk, '\0'), y(kChunk, '\0');
    for (std::uint64_t at = 0; at < a.Size(); at += kChunk) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, a.Size() - at));
        a.ReadAt(at, x.data(), n);
        b.ReadAt(at, y.data(), n);
        if (x.compare(0, n, y, 0, n) != 0) return false;
    }
    return true;
}

}  // namespace

void VerifyRewrite(const CompoundFile::Impl& before, std::uint32_t entry, Source& expected,
                   std::shared_ptr<Source> written) {
    VerifyRewrite(before, {{entry, &expected}}, std::move(written));
}

void VerifyRewrite(const CompoundFile::Impl& before, const std::map<std::uint32_t, Source*>& expected,
                   std::shared_ptr<Source> written) {
    std::unique_ptr<CompoundFile::Impl> after;
    try {
        after = LoadCompoundFile(std::move(written));
    } catch (const Error& e) {
        throw Error(std::string(kMismatch) + ": " + e.what());
    }
    const auto& old = before.directory.entries;
    const auto& now = after->directory.entries;
    if (old.size() != now.size()) throw Error(kMismatch);
    for (std::uint32_t i = 0; i < old.size(); ++i) {
        if (old[i].name != now[i].name || old[i].type != now[i].type || old[i].parent != now[i].parent)
            throw Error(kMismatch);
        // The types are known to be equal here, so below this line both sides are streams.
        if (old[i].type != kTypeStream) continue;
        const auto edited = expected.find(i);
        const bool same = edited != expected.end() ? SameBytes(*edited->second, *after->StreamSource(i))
                                                   : SameBytes(*before.StreamSource(i), *after->StreamSource(i));
        if (!same) throw Error(kMismatch);
    }
}

}  // namespace engine::cfb::detail
