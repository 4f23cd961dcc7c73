#pragma once
// The three version-information functions of Windows, with their failure
// behaviour. On Windows they are the system's own; elsewhere they read the
// block that the build puts into the executable (elf_section.h) and walk it
// node by node.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

// <windows.h> maps these names onto its A/W functions; ours keep their own.
#undef GetFileVersionInfoSize
#undef GetFileVersionInfo
#undef VerQueryValue

namespace version {

// Size in bytes of the file's version information; 0 when it has none or it
// cannot be read.
std::uint32_t GetFileVersionInfoSize(const std::filesystem::path& file);

// Copies the file's version information, at most `size` bytes of it, into
// `data`; false when it cannot be read.
bool GetFileVersionInfo(const std::filesystem::path& file, std::uint32_t size, void* data);

// Looks a value up in a block read by GetFileVersionInfo: "\" for the fixed
// part, "\VarFileInfo\Translation", "\StringFileInfo\041103A4\ProductName".
// Keys compare without regard to letter case. When found, `value` points
// into `block` and `length` is the length the block records for it
// (characters, with the null, for text; bytes otherwise). When not found or
// the block is malformed: false, `value` null and `length` 0. A block whose
// root claims more bytes than `block` holds is refused; elsewhere than on
// Windows nothing is read outside `block`, whatever the inner lengths claim
// (the system's function trusts them).
bool VerQueryValue(std::span<const std::uint8_t> block, std::u16string_view subBlock, const void** value,
                   std::uint32_t* length);

}  // namespace version
