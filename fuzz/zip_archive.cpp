// The ZIP directory and part reader: every entry of the archive is streamed
// to its end (where its CRC and size are checked), each at most so far.
#include <cstdint>
#include <vector>

#include "engine/zip/archive.h"
#include "fuzz/tidy_check.h"

namespace {
// Enough to reach the end of any seed's parts; a declared size beyond it is
// the reader's limit to enforce, not the target's time to spend.
constexpr std::size_t kReadAtMost = 8u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TempFile file("input.zip", data, size);
    try {
        const engine::zip::Archive archive(file.Path());
        std::vector<char> buffer(64 * 1024);
        for (const engine::zip::Entry& e : archive.Entries()) {
            try {
                auto reader = archive.Open(e);
                std::size_t total = 0;
                while (total < kReadAtMost) {
                    const std::size_t n = reader->Read(buffer.data(), buffer.size());
                    if (n == 0) break;
                    total += n;
                }
            } catch (const engine::zip::Error&) {
            }
        }
    } catch (const engine::zip::Error&) {
    }
    return 0;
}
