/*
 * Assembles a small ELF image in memory and writes byte vectors to disk. ElfWithSection appends
 * the header, the contents, the names and the section header table in that order, noting each
 * offset as it goes; the header's table fields are filled last, once the table's place is known.
 * Multi-byte fields go through Put, so the image comes out the same whatever the host's byte
 * order.
 */
#include "version/tests/elf_writer.h"

#include <fstream>
#include <stdexcept>

namespace version::testing {
namespace {

// Stores the lowest `bytes` bytes of `value`, low byte first, growing the buffer when the field
// ends past it: 62 in two bytes becomes 3E 00.
void Put(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
    if (out.size() < at + bytes) out.resize(at + bytes);
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> ElfWithSection(const std::string& name, const std::vector<std::uint8_t>& contents,
                                         bool is64) {
    const std::size_t headerSize = is64 ? 64 : 52;
    const std::size_t entrySize = is64 ? 64 : 40;
    std::vector<std::uint8_t> out(headerSize, 0);
    out[0] = 0x7F; out[1] = 'E'; out[2] = 'L'; out[3] = 'F';
    out[4] = is64 ? 2 : 1;  // class
    out[5] = 1;             // little-endian
    out[6] = 1;             // version
    Put(out, 16, 2, 2);     // executable
    Put(out, 18, is64 ? 62 : 3, 2);
    Put(out, 20, 1, 4);

    const std::size_t dataOffset = out.size();
    out.insert(out.end(), contents.begin(), contents.end());
    const std::size_t namesOffset = out.size();
    // Offset 0 holds the empty name, the section's name starts at 1 and ".shstrtab" at name.size()
    // + 2: for the 12 characters of ".versioninfo" that is 14.
    const std::string names = std::string(1, '\0') + name + '\0' + ".shstrtab" + '\0';
    out.insert(out.end(), names.begin(), names.end());
    while (out.size() % 8) out.push_back(0);
    const std::size_t tableOffset = out.size();
    // Entry 0 stays zero, as ELF reserves it; the named section is entry 1 and the name table
    // entry 2.
    out.resize(tableOffset + 3 * entrySize, 0);

    auto section = [&](int index, std::uint32_t nameIndex, std::uint32_t type, std::size_t offset, std::size_t size) {
        const std::size_t at = tableOffset + index * entrySize;
        Put(out, at, nameIndex, 4);
        Put(out, at + 4, type, 4);
        Put(out, at + (is64 ? 0x18 : 0x10), offset, is64 ? 8 : 4);
        Put(out, at + (is64 ? 0x20 : 0x14), size, is64 ? 8 : 4);
    };
    section(1, 1, 1, dataOffset, contents.size());                           // PROGBITS
    section(2, static_cast<std::uint32_t>(name.size() + 2), 3, namesOffset, names.size());  // STRTAB

    // Both branches set the same five fields: table offset, header size, entry size, entry count 3
    // and index 2 of the name table. Their places differ because file offsets and addresses take 8
    // bytes in one class and 4 in the other.
    if (is64) {
        Put(out, 0x28, tableOffset, 8);
        Put(out, 0x34, headerSize, 2);
        Put(out, 0x3A, entrySize, 2);
        Put(out, 0x3C, 3, 2);
        Put(out, 0x3E, 2, 2);
    } else {
        Put(out, 0x20, tableOffset, 4);
        Put(out, 0x28, headerSize, 2);
        Put(out, 0x2E, entrySize, 2);
        Put(out, 0x30, 3, 2);
        Put(out, 0x32, 2, 2);
    }
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace version::testing
