#pragma once
// Where the version block lives in an executable that is not a Windows PE
// file: a section of its own in the ELF file, found through the section
// header table, so the file itself is read and nothing is searched for.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace version {

inline constexpr char VersionSectionName[] = ".versioninfo";

// The contents of the named section of an ELF file (32- or 64-bit,
// little-endian); nullopt when the file cannot be read, is not such a file,
// is cut short or has no section of that name.
std::optional<std::vector<std::uint8_t>> ReadElfSection(const std::filesystem::path& file, std::string_view name);

}  // namespace version
