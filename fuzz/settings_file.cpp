// The settings file reader in each of its encodings: the first byte puts a
// UTF-8 or UTF-16 byte-order mark before the rest, or none (plain, UTF-8 or
// code page 932 by content). Every key read must hold what a write of it
// put there, and the rest of the file must read as before.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/ini_document.h"

namespace {

constexpr const char* kSection = "Options";
constexpr const char* kKey = "Zoom";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 1: bytes.insert(0, "\xEF\xBB\xBF"); break;
        case 2: bytes.insert(0, "\xFF\xFE"); break;
        default: break;
    }
    settings::IniDocument doc(bytes);
    const auto other = doc.Value("Other", "Key");
    doc.Value(kSection, kKey);
    doc.Set(kSection, kKey, "150");
    const std::string written = doc.Bytes();

    const settings::IniDocument again(written);
    if (again.Value(kSection, kKey) != std::optional<std::string>("150")) std::abort();
    if (again.Value("Other", "Key") != other) std::abort();
    return 0;
}
