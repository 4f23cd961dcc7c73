#pragma once
// Reads a workbook's layout (layout.h) in one streaming pass: the file is
// scanned in chunks and only the view elements are kept.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "engine/spreadsheetml/layout.h"

namespace engine::spreadsheetml {

inline constexpr std::size_t kMaxSheets = 65536;
// Excel's names have at most 31 characters.
inline constexpr std::size_t kMaxSheetNameBytes = 1024;
inline constexpr std::size_t kMaxViewElementBytes = 1u << 20;
inline constexpr std::size_t kMaxViewElementNodes = 10000;
// For all view elements together: a file of many sheets stays bounded too.
inline constexpr std::size_t kMaxViewBytes = 16u << 20;
inline constexpr std::size_t kMaxViewNodes = 200000;

// The layout of a file's bytes fed in order, as it is read or as it is
// written. Feed raises ooxml::Error (malformed or refused XML), Unsupported
// (not this format, an encoding other than UTF-8 or Latin-1) or Error
// (limits exceeded).
class LayoutScanner {
public:
    LayoutScanner();
    ~LayoutScanner();
    LayoutScanner(const LayoutScanner&) = delete;
    LayoutScanner& operator=(const LayoutScanner&) = delete;

    void Feed(const char* data, std::size_t size, bool last);
    // After the last chunk: the layout, with its view elements' bytes read
    // from `file`, the file that was fed. Once.
    WorkbookLayout Finish(const std::filesystem::path& file);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Raises as LayoutScanner does.
WorkbookLayout ReadLayout(const std::filesystem::path& path);

}  // namespace engine::spreadsheetml
