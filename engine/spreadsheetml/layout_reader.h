#pragma once
// Reads a workbook's layout (layout.h) in one streaming pass: the file is
// scanned in chunks and only the view elements are kept.
#include <filesystem>

#include "engine/spreadsheetml/layout.h"

namespace engine::spreadsheetml {

inline constexpr std::size_t kMaxSheets = 65536;
inline constexpr std::size_t kMaxViewElementBytes = 1u << 20;
inline constexpr std::size_t kMaxViewElementNodes = 10000;

// Raises ooxml::Error (malformed or refused XML) or Error (not this format,
// limits exceeded).
WorkbookLayout ReadLayout(const std::filesystem::path& path);

}  // namespace engine::spreadsheetml
