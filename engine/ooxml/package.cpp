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

constexpr std::size_t kMaxSmallPart = 16u << 20;

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool ReadAt(std::ifstream& in, std::uint64_t offset, void* buffer, std::size_t size) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

// The stream names of a compound file's directory ([MS-CFB] 2.2, 2.6),
// ASCII-lower-cased. Empty on any inconsistency.
std::optional<std::vector<std::string>> CompoundStreamNames(std::ifstream& in, std::uint64_t fileSize) {
    unsigned char header[512];
    if (!ReadAt(in, 0, header, sizeof header)) return std::nullopt;
    const unsigned shift = Le16(header + 0x1E);
    if (shift != 9 && shift != 12) return std::nullopt;
    const std::uint64_t sectorSize = std::uint64_t{1} << shift;
    const std::uint64_t sectorCount = fileSize / sectorSize;  // an upper bound on chain lengths
    const auto sectorOffset = [&](std::uint32_t s) { return (static_cast<std::uint64_t>(s) + 1) * sectorSize; };

    // The FAT sector numbers: 109 in the header, the rest in the DIFAT chain.
    std::vector<std::uint32_t> fatSectors;
    for (int i = 0; i < 109; ++i) fatSectors.push_back(Le32(header + 0x4C + 4 * i));
    std::uint32_t difat = Le32(header + 0x44);
    std::vector<unsigned char> sector(sectorSize);
    for (std::uint64_t guard = 0; difat < 0xFFFFFFFA && guard <= sectorCount; ++guard) {
        if (!ReadAt(in, sectorOffset(difat), sector.data(), sector.size())) return std::nullopt;
        for (std::uint64_t i = 0; i + 1 < sectorSize / 4; ++i) fatSectors.push_back(Le32(sector.data() + 4 * i));
        difat = Le32(sector.data() + sectorSize - 4);
    }
    const auto next = [&](std::uint32_t s) -> std::optional<std::uint32_t> {
        const std::uint64_t perSector = sectorSize / 4;
        const std::uint64_t index = s / perSector;
        if (index >= fatSectors.size() || fatSectors[index] >= 0xFFFFFFFA) return std::nullopt;
        unsigned char entry[4];
        if (!ReadAt(in, sectorOffset(fatSectors[index]) + (s % perSector) * 4, entry, 4)) return std::nullopt;
        return Le32(entry);
    };

    std::vector<std::string> names;
    std::uint32_t dir = Le32(header + 0x30);
    for (std::uint64_t guard = 0; dir < 0xFFFFFFFA; ++guard) {
        if (guard > sectorCount) return std::nullopt;  // a loop in the chain
        if (!ReadAt(in, sectorOffset(dir), sector.data(), sector.size())) return std::nullopt;
        for (std::uint64_t e = 0; e < sectorSize / 128; ++e) {
            const unsigned char* entry = sector.data() + e * 128;
            const unsigned length = Le16(entry + 0x40);  // bytes, with the terminating zero
            if (entry[0x42] != 2 || length < 2 || length > 64) continue;  // streams only
            std::string name;
            for (unsigned i = 0; i + 2 <= length - 2; i += 2) {
                const std::uint16_t c = Le16(entry + i);
                name.push_back(c < 128 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '?');
            }
            names.push_back(name);
        }
        const auto n = next(dir);
        if (!n) return std::nullopt;
        dir = *n;
    }
    return names;
}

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
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

FileKind SniffFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("ファイルを読み込めません");
    unsigned char magic[8] = {};
    in.read(reinterpret_cast<char*>(magic), sizeof magic);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got >= 4 && magic[0] == 'P' && magic[1] == 'K' &&
        ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6) || (magic[2] == 7 && magic[3] == 8)))
        return FileKind::Zip;
    static constexpr unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got == 8 && std::equal(magic, magic + 8, kCompound)) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        const auto names = ec ? std::nullopt : CompoundStreamNames(in, size);
        if (!names) return FileKind::DamagedCompound;
        const auto has = [&](std::string_view n) { return std::find(names->begin(), names->end(), n) != names->end(); };
        if (has("encryptioninfo") && has("encryptedpackage")) return FileKind::EncryptedPackage;
        if (has("workbook") || has("book")) return FileKind::LegacyWorkbook;
        return FileKind::NotWorkbook;
    }
    return FileKind::NotWorkbook;
}

WorkbookLocation LocateWorkbook(const zip::Archive& archive) {
    WorkbookLocation location;
    if (const zip::Entry* rels = archive.Find("_rels/.rels")) {
        for (const Relationship& r : ReadRelationships(archive.ReadAll(*rels, kMaxSmallPart))) {
            if (!r.external && TypeTail(r.type) == "officeDocument") {
                location.part = ResolveTarget("", r.target);
                break;
            }
        }
    }
    if (location.part.empty() || !archive.Find(location.part)) {
        // Without a usable relationship, the customary names.
        location.part.clear();
        for (const char* name : {"xl/workbook.xml", "xl/workbook.bin"})
            if (archive.Find(name)) location.part = name;
        if (location.part.empty()) return location;
    }
    location.part = archive.Find(location.part)->name;
    if (const zip::Entry* types = archive.Find("[Content_Types].xml"))
        location.contentType = ReadContentTypes(archive.ReadAll(*types, kMaxSmallPart)).Of(location.part);

    if (location.contentType == "application/vnd.ms-excel.sheet.binary.macroEnabled.main")
        location.kind = PackageKind::BinaryWorkbook;
    else if (IsXmlWorkbookType(location.contentType))
        location.kind = PackageKind::XmlWorkbook;
    else if (location.contentType.empty())
        location.kind = EndsWith(location.part, ".bin") ? PackageKind::BinaryWorkbook : PackageKind::XmlWorkbook;
    return location;
}

}  // namespace engine::ooxml
