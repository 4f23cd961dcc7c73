#pragma once
// 8-bit text of BIFF5 files in the workbook's code page (CODEPAGE record),
// to UTF-8. Best effort: names serve only to find sheets by name.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::biff {

// Code page 932 (Japanese) through the system's converter, 1252 and any
// other code page as Windows-1252; undecodable bytes become U+FFFD.
std::string DecodeCodePage(std::string_view bytes, std::uint16_t codePage);

// UTF-16LE code units to UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf8FromUtf16(std::string_view littleEndian);

}  // namespace engine::biff
