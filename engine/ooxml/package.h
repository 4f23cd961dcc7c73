#pragma once
// What a file is, told by its content rather than its name, and where an
// OOXML package keeps its workbook part.
#include <filesystem>
#include <string>

#include "engine/zip/archive.h"

namespace engine::ooxml {

enum class FileKind {
    Zip,                // a ZIP archive: look inside (LocateWorkbook)
    EncryptedPackage,   // compound file with EncryptionInfo and EncryptedPackage
    LegacyWorkbook,     // compound file with a Workbook or Book stream (.xls)
    DamagedCompound,    // compound file whose directory cannot be read
    NotWorkbook,
};

// Raises ooxml::Error when the file cannot be read at all.
FileKind SniffFile(const std::filesystem::path& path);

enum class PackageKind { XmlWorkbook, BinaryWorkbook, NotWorkbook };

struct WorkbookLocation {
    PackageKind kind = PackageKind::NotWorkbook;
    std::string part;         // ZIP entry name of the workbook part
    std::string contentType;  // as [Content_Types].xml gives it (may be empty)
};

// Follows the package's officeDocument relationship (transitional or strict)
// to the workbook part; without one, looks for xl/workbook.xml or .bin.
WorkbookLocation LocateWorkbook(const zip::Archive& archive);

}  // namespace engine::ooxml
