/*
 * Refuses a compound file whose package went through a transform other than password encryption.
 * Root entries that mark rights management are looked for first; then the raw bytes of each
 * \x06Primary stream are searched for transform identifiers. A normal return means that nothing
 * was refused, which includes a file with no such stream.
 */
#include "engine/encrypted_package/data_spaces.h"

#include <string>

#include "engine/package_crypto/error.h"
#include "platform/text.h"

namespace engine::encrypted_package {

namespace {

constexpr std::uint64_t kMaxTransformInfo = 64 * 1024;

// Puts a zero byte after each character, giving UTF-16LE: "{C" becomes 7B 00 43 00.
std::string Utf16(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Both sides are lowercased, so the identifier matches in either letter case.
bool Contains(const std::string& bytes, std::string_view id) {
    return platform::AsciiLower(bytes).find(Utf16(platform::AsciiLower(id))) != std::string::npos;
}

[[noreturn]] void RightsManaged() {
    throw package_crypto::Unsupported("権限管理（IRM）で保護されたブックです。この保護には対応していません");
}

}  // namespace

void CheckTransforms(const cfb::CompoundFile& file) {
    if (file.HasRootEntry("\x09" "DRMContent") || file.HasRootEntry("\x09" "DRMViewerContent")) RightsManaged();
    const auto& entries = file.Entries();
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (entries[i].type != 2 || entries[i].name != "\x06Primary") continue;
        // The size comes from the file, so it is bounded before it decides an allocation.
        if (entries[i].size > kMaxTransformInfo) throw package_crypto::Damaged("暗号化の情報が壊れています（変換の情報）");
        std::string bytes(static_cast<std::size_t>(entries[i].size), '\0');
        file.OpenStream(i)->ReadAt(0, bytes.data(), bytes.size());
        if (Contains(bytes, "{C73DFACD-061F-43B0-8B64-0C620D2A8B50}")) RightsManaged();
        if (!Contains(bytes, "{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}"))
            throw package_crypto::Unsupported("暗号化以外の変換で保護されたブックです。この保護には対応していません");
    }
}

}  // namespace engine::encrypted_package
