/*
 * Gives the three version functions the same contract on two platforms. On Windows they forward to
 * the system; elsewhere the size and copy functions both go through ReadBlock, which takes the
 * block out of the ELF section, while the lookup walks only the bytes its caller passes in. No
 * state is kept between calls, so asking for the size and then copying reads the file twice.
 */
#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

#include "version/file_version_info.h"

#ifndef _WIN32
#include "version/elf_section.h"
#include "version/version_block_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#endif

namespace version {

#ifdef _WIN32

std::uint32_t GetFileVersionInfoSize(const std::filesystem::path& file) {
    DWORD handle = 0;
    return ::GetFileVersionInfoSizeW(file.c_str(), &handle);
}

bool GetFileVersionInfo(const std::filesystem::path& file, std::uint32_t size, void* data) {
    return ::GetFileVersionInfoW(file.c_str(), 0, size, data) != FALSE;
}

bool VerQueryValue(std::span<const std::uint8_t> block, std::u16string_view subBlock, const void** value,
                   std::uint32_t* length) {
    *value = nullptr;
    *length = 0;
    // The system trusts the root's length; refuse a block that it overruns.
    if (block.size() < 6 || std::size_t(block[0] | (block[1] << 8)) > block.size()) return false;
    // The copy turns char16_t units into wchar_t and supplies the terminating null that the system
    // call needs and a view need not have.
    const std::wstring path(subBlock.begin(), subBlock.end());
    void* found = nullptr;
    UINT len = 0;
    if (!::VerQueryValueW(block.data(), path.c_str(), &found, &len)) return false;
    *value = found;
    *length = len;
    return true;
}

#else

namespace {

// The block of the file, checked to start with a well-formed root node.
std::optional<std::vector<std::uint8_t>> ReadBlock(const std::filesystem::path& file) {
    auto section = ReadElfSection(file, VersionSectionName);
    if (!section) return std::nullopt;
    const auto root = ReadVersionNode(*section, 0, section->size());
    if (!root || !EqualsKey(root->key, u"VS_VERSION_INFO")) return std::nullopt;
    // Whatever follows the root node in the section is dropped, so the size reported to callers is
    // the length the root records.
    section->resize(root->length);
    return section;
}

}  // namespace

std::uint32_t GetFileVersionInfoSize(const std::filesystem::path& file) {
    const auto block = ReadBlock(file);
    return block ? static_cast<std::uint32_t>(block->size()) : 0;
}

bool GetFileVersionInfo(const std::filesystem::path& file, std::uint32_t size, void* data) {
    const auto block = ReadBlock(file);
    if (!block || data == nullptr) return false;
    // The smaller size wins: with `size` 16 only 16 bytes are written, and with a `size` above the
    // block's the rest of `data` stays untouched.
    std::memcpy(data, block->data(), std::min<std::size_t>(size, block->size()));
    return true;
}

bool VerQueryValue(std::span<const std::uint8_t> block, std::u16string_view subBlock, const void** value,
                   std::uint32_t* length) {
    *value = nullptr;
    *length = 0;
    const auto node = FindVersionNode(block, subBlock);
    if (!node) return false;
    *value = block.data() + node->valueOffset;
    *length = node->valueLength;
    return true;
}

#endif

}  // namespace version
