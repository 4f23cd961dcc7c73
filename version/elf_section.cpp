/*
 * Finds a section by name in an ELF file and returns its bytes. ReadElfSection checks the file
 * header, loads the table of section names and walks the section headers until a name matches. All
 * reads go through ElfFile::Read, which holds each range against the file size. A file that cannot
 * be opened, a malformed one and a missing section all give nullopt.
 */
#include "version/elf_section.h"

#include <fstream>

namespace version {
namespace {

// Sections larger than this are not version information (a block's length
// is a 16-bit field).
constexpr std::uint64_t MaxSectionSize = 0x10000;

class ElfFile {
public:
    explicit ElfFile(const std::filesystem::path& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<std::uint64_t>(in_.tellg());
        }
    }

    bool Read(std::uint64_t offset, std::size_t count, std::uint8_t* out) {
        // The subtraction avoids the wrap-around that offset + count could have, and it cannot go
        // below zero because offset is tested first. In a 100-byte file, offset 96 with count 8
        // fails since 8 > 4.
        if (!in_ || offset > size_ || count > size_ - offset) return false;
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(in_.gcount()) == count;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

// Works from the highest byte down, whatever the host's byte order: 34 12 gives 0x12, then 0x1234.
std::uint64_t Le(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Fields are wide enough for both file classes, so the code after readHeader need not tell them
// apart. `name` is an offset into the name table.
struct SectionHeader {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadElfSection(const std::filesystem::path& path, std::string_view name) {
    ElfFile file(path);
    std::uint8_t header[64];
    // The first 16 bytes tell the class, which decides how long the full header is.
    if (!file.Read(0, 16, header)) return std::nullopt;
    if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return std::nullopt;
    const bool is64 = header[4] == 2;
    if ((header[4] != 1 && !is64) || header[5] != 1) return std::nullopt;  // 32/64-bit, little-endian only
    if (!file.Read(0, is64 ? 64 : 52, header)) return std::nullopt;

    const std::uint64_t shoff = is64 ? Le(header + 0x28, 8) : Le(header + 0x20, 4);
    const std::uint64_t shentsize = Le(header + (is64 ? 0x3A : 0x2E), 2);
    const std::uint64_t shnum = Le(header + (is64 ? 0x3C : 0x30), 2);
    const std::uint64_t shstrndx = Le(header + (is64 ? 0x3E : 0x32), 2);
    // A larger shentsize is accepted because it only serves as the distance between headers.
    if (shoff == 0 || shnum == 0 || shstrndx >= shnum || shentsize < (is64 ? 64u : 40u)) return std::nullopt;

    auto readHeader = [&](std::uint64_t index, SectionHeader& sh) {
        std::uint8_t raw[64];
        if (!file.Read(shoff + index * shentsize, is64 ? 64 : 40, raw)) return false;
        sh.name = static_cast<std::uint32_t>(Le(raw, 4));
        sh.type = static_cast<std::uint32_t>(Le(raw + 4, 4));
        sh.offset = is64 ? Le(raw + 0x18, 8) : Le(raw + 0x10, 4);
        sh.size = is64 ? Le(raw + 0x20, 8) : Le(raw + 0x14, 4);
        return true;
    };

    SectionHeader strings;
    // The size comes from the file, so it is limited to 16 MiB before memory is allocated for it.
    if (!readHeader(shstrndx, strings) || strings.size > (1u << 24)) return std::nullopt;
    std::vector<std::uint8_t> names(static_cast<std::size_t>(strings.size));
    if (!file.Read(strings.offset, names.size(), names.data())) return std::nullopt;

    // Index 0 is the reserved null entry in ELF.
    for (std::uint64_t i = 1; i < shnum; ++i) {
        SectionHeader sh;
        if (!readHeader(i, sh)) return std::nullopt;
        if (sh.name >= names.size()) continue;
        const std::string_view rest(reinterpret_cast<const char*>(names.data()) + sh.name, names.size() - sh.name);
        // Without a terminator, find() gives npos and the name runs to the end of the table, not
        // beyond.
        const std::string_view sectionName = rest.substr(0, rest.find('\0'));
        if (sectionName != name) continue;
        constexpr std::uint32_t NoBits = 8;  // occupies no space in the file
        // The first match decides: if it is unsuitable, the search does not go on to a later
        // section of the same name.
        if (sh.type == NoBits || sh.size > MaxSectionSize) return std::nullopt;
        std::vector<std::uint8_t> contents(static_cast<std::size_t>(sh.size));
        if (!file.Read(sh.offset, contents.size(), contents.data())) return std::nullopt;
        return contents;
    }
    return std::nullopt;
}

}  // namespace version
