#pragma once
// Writes a version-information block in the Windows layout (VS_VERSIONINFO):
// each node is wLength, wValueLength, wType, a null-terminated UTF-16LE key,
// padding to 32 bits, the value, padding, then its children. Offsets are
// aligned relative to the start of the block.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace version {

struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;          // 1: text value, 0: binary value
    std::uint16_t valueLength = 0;   // characters for text, bytes for binary
    std::vector<std::uint8_t> value; // the value's bytes as stored
    std::vector<VersionNode> children;
};

// A text leaf ("String"): the value with its terminating null, the recorded
// length counting that null.
VersionNode TextNode(std::u16string key, std::u16string_view text);
// A block of children without a value ("StringFileInfo", a string table...).
VersionNode BlockNode(std::u16string key, std::vector<VersionNode> children, std::uint16_t type = 1);
// "Translation": pairs of language and code page, each as one 32-bit entry
// (low word language, high word code page).
VersionNode TranslationNode(const std::vector<std::uint32_t>& entries);

struct FixedFileInfo {
    std::uint16_t fileVersion[4] = {};
    std::uint16_t productVersion[4] = {};
    std::uint32_t fileFlagsMask = 0x3F;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOs = 0x4;    // VOS__WINDOWS32
    std::uint32_t fileType = 0x1;  // VFT_APP
};
// The root node "VS_VERSION_INFO" with the VS_FIXEDFILEINFO value.
VersionNode RootNode(const FixedFileInfo& fixed, std::vector<VersionNode> children);

std::vector<std::uint8_t> SerialiseVersionBlock(const VersionNode& root);

}  // namespace version
