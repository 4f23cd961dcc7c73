#pragma once
// WINDOW2: a sheet's view in one window. BIFF8 worksheets, dialog and macro
// sheets: 18 bytes with the remembered zooms; chart sheets: the first 10
// bytes, only fSelected meaningful; BIFF5: 10 bytes (flags, rwTop, colLeft,
// header colour).
#include <cstdint>
#include <optional>
#include <string>

namespace engine::biff {

namespace window2 {
inline constexpr std::uint16_t kFrozen = 0x0008;        // fFrozenRt
inline constexpr std::uint16_t kFrozenNoSplit = 0x0100;  // fFrozenNoSplit
inline constexpr std::uint16_t kSelected = 0x0200;       // fSelected
inline constexpr std::uint16_t kPaged = 0x0400;          // fPaged: shown in its window
inline constexpr std::uint16_t kPageBreakPreview = 0x0800;  // fSLV
}  // namespace window2

struct Window2 {
    std::uint16_t flags = 0;
    std::uint16_t top = 0;   // rwTop, 0-based
    std::uint16_t left = 0;  // colLeft, 0-based
    // wScaleSLV / wScaleNormal where the record has them (BIFF8, 18 bytes).
    std::optional<std::uint16_t> zoomPageBreak, zoomNormal;
};

Window2 ReadWindow2(const std::string& payload);
// The payload with these fields written; every other byte kept.
std::string WriteWindow2(const std::string& payload, const Window2& fields);
// A new BIFF8 worksheet WINDOW2 as Excel writes it for a plain sheet.
std::string NewWindow2Payload(bool biff8);

}  // namespace engine::biff
