#pragma once
// Where an OOXML package keeps its workbook part, and which kind it is.
#include <filesystem>
#include <string>

#include "engine/zip/archive.h"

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

}  // namespace engine::ooxml
