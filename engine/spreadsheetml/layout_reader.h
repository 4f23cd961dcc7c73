#pragma once
// Reads a workbook's layout (layout.h) in one streaming pass: the file is
// scanned in chunks and only the view elements are kept. The sheets' tables
// of cells, nearly all of a file, need not go through the parser: they
// hold no view element, so they can be stepped over, checked for what could
// misplace a tag (element_walker.h), while the parser reads the rest.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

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

// How a scanner takes the content of a worksheet's Table.
enum class Tables {
    Parse,   // through the parser, as every other byte
    Walk,    // walked (ElementWalker): raises WalkRefused where it cannot vouch for them
    Expect,  // as the bytes of given spans, known to be well-formed: checked by their CRC
};

// The layout of a file's bytes fed in order, as it is read or as it is
// written. Feed raises ooxml::Error (malformed or refused XML), Unsupported
// (not this format, an encoding other than UTF-8 or Latin-1) or Error
// (limits exceeded).
class LayoutScanner {
public:
    LayoutScanner();
    // With Tables::Expect, `expected` are where the tables' contents must be
    // (in this file's offsets) and their CRCs: a table elsewhere, another
    // CRC or one missing raises Error.
    explicit LayoutScanner(Tables tables, std::vector<TableSpan> expected = {});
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

// Walks the tables; where the walk cannot vouch for the file, it is parsed
// whole instead, which then decides. Raises as LayoutScanner does.
WorkbookLayout ReadLayout(const std::filesystem::path& path);
// Every byte through the parser.
WorkbookLayout ParseLayout(const std::filesystem::path& path);
// The tables walked, without the parser to fall back on: raises
// WalkRefused where the walk cannot vouch for the file.
WorkbookLayout WalkLayout(const std::filesystem::path& path);

}  // namespace engine::spreadsheetml
