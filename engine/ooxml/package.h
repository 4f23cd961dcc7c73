#pragma once
// Where an OOXML package keeps its workbook part, and which kind it is.
#include <filesystem>
#include <string>

#include "engine/zip/archive.h"
#include "engine/zip/written_archive.h"

namespace engine::ooxml {

enum class PackageKind { XmlWorkbook, BinaryWorkbook, NotWorkbook };

struct WorkbookLocation {
    PackageKind kind = PackageKind::NotWorkbook;
    std::string part;         // ZIP entry name of the workbook part
    std::string contentType;  // as [Content_Types].xml gives it (may be empty)
};

// Follows the package's officeDocument relationship (transitional or strict)
// to the workbook part; without one, looks for xl/workbook.xml or .bin.
WorkbookLocation LocateWorkbook(const zip::Archive& archive);

// Whether a rewrite left the parts that lead to the workbook part and from it
// to the sheet parts as they were (the content types, the package's and the
// workbook part's relationships): the written package's workbook part is
// then where the original's was, and a sheet listed with the same
// relationship id is the same part.
bool SameStructure(const zip::WrittenArchive& written, const std::string& workbookPart);

}  // namespace engine::ooxml
