#pragma once
// Writes a minimal ELF file (header, one named section, the section-name
// table and the section header table) for tests of the version reader.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace version::testing {

std::vector<std::uint8_t> ElfWithSection(const std::string& name, const std::vector<std::uint8_t>& contents,
                                         bool is64 = true);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace version::testing
