#pragma once
// The strings of the running executable's version information, by key.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace version {

// The twelve standard string keys of a version resource.
enum class TVerResourceKey {
    vrComments,
    vrCompanyName,
    vrFileDescription,
    vrFileVersion,
    vrInternalName,
    vrLegalCopyright,
    vrLegalTrademarks,
    vrOriginalFilename,
    vrPrivateBuild,
    vrProductName,
    vrProductVersion,
    vrSpecialBuild,
};

// The key names exactly as the resource spells them, indexed by TVerResourceKey.
inline constexpr std::array<const char16_t*, 12> KeyWordStr{
    u"Comments",         u"CompanyName",  u"FileDescription", u"FileVersion",
    u"InternalName",     u"LegalCopyright", u"LegalTrademarks", u"OriginalFilename",
    u"PrivateBuild",     u"ProductName",  u"ProductVersion",  u"SpecialBuild",
};

// The value of `keyWord` in the running executable's version information
// (UTF-8), read afresh on every call; empty when the executable has none,
// it cannot be read, the key is missing or the first translation names a
// string table that is not there. Throws platform::Error
// "情報の取得に失敗しました" when the information has no translation table.
std::string GetVersionInfo(TVerResourceKey keyWord);

// The same for any executable file.
std::string GetVersionInfo(TVerResourceKey keyWord, const std::filesystem::path& file);

// The steps after reading: the value of `keyWord` in a block read by
// GetFileVersionInfo, under the same rules.
std::string VersionBlockValue(std::span<const std::uint8_t> block, TVerResourceKey keyWord);

}  // namespace version
