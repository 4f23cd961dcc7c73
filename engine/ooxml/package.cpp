/*
 * Finds the workbook part of a package and classifies it, first by following the package
 * relationships, then by customary names. The declared content type decides the kind, and the file
 * extension counts only when no type is given. SameStructure tells whether that path still holds
 * after a rewrite.
 */
#include "engine/ooxml/package.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/ooxml/content_types.h"
#include "engine/ooxml/error.h"
#include "engine/ooxml/relationships.h"

namespace engine::ooxml {

namespace {

// 16 × 1,048,576 = 16,777,216, passed to ReadAll for the relationships and the content types.
constexpr std::size_t kMaxSmallPart = 16u << 20;

bool IsXmlWorkbookType(std::string_view type) {
    static constexpr std::array<std::string_view, 5> kTypes = {
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
        "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
        "application/vnd.ms-excel.template.macroEnabled.main+xml",
        "application/vnd.ms-excel.addin.macroEnabled.main+xml",
    };
    for (std::string_view t : kTypes)
        if (t == type) return true;
    return false;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter string.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

WorkbookLocation LocateWorkbook(const zip::Archive& archive) {
    WorkbookLocation location;
    if (const zip::Entry* rels = archive.Find("_rels/.rels")) {
        for (const Relationship& r : ReadRelationships(archive.ReadAll(*rels, kMaxSmallPart))) {
            // The first internal match ends the search. If its target is not in the archive, later
            // relationships are not tried and the customary names take over.
            if (!r.external && TypeTail(r.type) == "officeDocument") {
                location.part = ResolveTarget("", r.target);
                break;
            }
        }
    }
    if (location.part.empty() || !archive.Find(location.part)) {
        // Without a usable relationship, the customary names.
        location.part.clear();
        // There is no break, so if both entries exist the later one, workbook.bin, wins.
        for (const char* name : {"xl/workbook.xml", "xl/workbook.bin"})
            if (archive.Find(name)) location.part = name;
        // Returns with an empty part and the default kind, NotWorkbook.
        if (location.part.empty()) return location;
    }
    // Takes over the name as the archive's entry holds it.
    location.part = archive.Find(location.part)->name;
    if (const zip::Entry* types = archive.Find("[Content_Types].xml"))
        location.contentType = ReadContentTypes(archive.ReadAll(*types, kMaxSmallPart)).Of(location.part);

    // A declared type that matches neither test leaves NotWorkbook although `part` is filled, so
    // callers must look at the kind. With no type, "xl/workbook.bin" counts as binary and other
    // names as XML.
    if (location.contentType == "application/vnd.ms-excel.sheet.binary.macroEnabled.main")
        location.kind = PackageKind::BinaryWorkbook;
    else if (IsXmlWorkbookType(location.contentType))
        location.kind = PackageKind::XmlWorkbook;
    else if (location.contentType.empty())
        location.kind = EndsWith(location.part, ".bin") ? PackageKind::BinaryWorkbook : PackageKind::XmlWorkbook;
    return location;
}

bool SameStructure(const zip::WrittenArchive& written, const std::string& workbookPart) {
    for (const std::string& name : {std::string("[Content_Types].xml"), std::string("_rels/.rels"),
                                    RelationshipsPartName(workbookPart)}) {
        const zip::Entry* e = written.Find(name);
        if (e && !written.Copied(*e)) return false;  // absent here, absent in the original too
    }
    return true;
}

}  // namespace engine::ooxml
