#pragma once
// Excel's owner file: while a workbook is open in Excel, "~$" followed by the
// workbook's name lies beside it and names the user who has it open.
//
// Its layout is not published. What is known comes from public descriptions
// of the files Excel writes (not checked here against a real Excel), so it is
// read tolerantly:
//   byte 0       the length n (in bytes) of the user's name in the legacy
//                (ANSI) code page of the writing system,
//   bytes 1..n   that name, then spaces up to byte 54;
//   then         the name's length in UTF-16 units (2 bytes, little-endian)
//                and the name in UTF-16LE, usually at byte 55, followed by
//                padding (165 bytes in all).
// The UTF-16 form is taken where it is complete and plausible (it holds every
// character of the name); otherwise the legacy one.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::document {

// Turns the legacy code page's bytes into UTF-8 (empty when it cannot).
using LegacyDecoder = std::function<std::string(std::string_view)>;

// The user's name in an owner file's bytes, or nothing when they name none.
std::optional<std::string> OwnerFileUser(std::string_view bytes, const LegacyDecoder& legacy);

// The user named by the owner file of the workbook `workbook` (a
// SystemPath), decoding its legacy form with the system's ANSI code page
// (on POSIX only text that is valid UTF-8). Nothing when there is no owner
// file or it names no one.
std::optional<std::string> OwnerOf(const std::filesystem::path& workbook);

}  // namespace engine::document
