// The compound file reader: header, FAT, DIFAT, mini FAT and directory, then
// every stream read through to its end in chunks.
#include <cstdint>
#include <vector>

#include "engine/cfb/compound_file.h"
#include "fuzz/tidy_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TempFile file("input.cfb", data, size);
    try {
        const engine::cfb::CompoundFile cf(file.Path());
        std::vector<char> buffer(4096);
        for (std::uint32_t i = 0; i < cf.Entries().size(); ++i) {
            if (cf.Entries()[i].type != 2) continue;
            try {
                auto stream = cf.OpenStream(i);
                // Streams are bounded by the file's size, which the input bounds.
                for (std::uint64_t at = 0; at < stream->Size(); at += buffer.size()) {
                    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), stream->Size() - at));
                    stream->ReadAt(at, buffer.data(), n);
                }
            } catch (const engine::cfb::Error&) {
            }
        }
        cf.FindRootStream("Workbook");
        cf.HasRootEntry("EncryptionInfo");
    } catch (const engine::cfb::Error&) {
    }
    return 0;
}
