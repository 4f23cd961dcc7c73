#pragma once
// What a file is, told by its content rather than its name: Excel opens a
// workbook whatever its extension says, and so do we.
#include <filesystem>
#include <string>

namespace engine::open {

enum class FileKind {
    Zip,            // a ZIP archive: an OOXML or binary (.xlsb) package, or not a workbook
    Compound,       // a compound file: .xls, an encrypted package, or not a workbook
    OldBiff,        // a bare BIFF2-4 stream (Excel 2.x to 4.0)
    SpreadsheetMl,  // XML Spreadsheet 2003
    Html,           // a web page saved by Excel
    NotWorkbook,
};

// Reads the file's first bytes; raises platform::Error when it cannot be read.
FileKind SniffFile(const std::filesystem::path& path);

}  // namespace engine::open
