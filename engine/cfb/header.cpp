#include "header.h"

#include <cstring>

#include "compound_file.h"
#include "engine/little_endian.h"

namespace engine::cfb::detail {

namespace {
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
}

Header ParseHeader(const char* b) {
    if (std::memcmp(b, kSignature, sizeof kSignature) != 0) throw Error("複合ファイルではありません");
    Header h;
    h.major = Get16(b + 0x1A);
    const std::uint16_t shift = Get16(b + 0x1E);
    // The byte order at 0x1C is not checked: the format is little-endian
    // whatever it says, other writers leave FF FE there, and those files
    // open elsewhere. A save copies the header, the field with it.
    if (!((h.major == 3 && shift == 9) || (h.major == 4 && shift == 12)))
        throw Error("複合ファイルの版かセクターの大きさが不正です");
    if (Get16(b + 0x20) != 6) throw Error("ミニセクターの大きさが不正です");
    if (Get32(b + 0x38) != kMiniStreamCutoff) throw Error("ミニストリームの上限が不正です");
    h.sectorSize = 1u << shift;
    h.numDirSectors = Get32(b + 0x28);
    h.numFatSectors = Get32(b + 0x2C);
    h.firstDirSector = Get32(b + 0x30);
    h.firstMiniFatSector = Get32(b + 0x3C);
    h.numMiniFatSectors = Get32(b + 0x40);
    h.firstDifatSector = Get32(b + 0x44);
    h.numDifatSectors = Get32(b + 0x48);
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) h.difat[i] = Get32(b + 0x4C + 4 * i);
    return h;
}

// The directory's start and sector count are not written, so a rewrite must leave the directory's
// first sector where it is.
void PatchHeader(char* b, const Header& h) {
    Set32(b + 0x2C, h.numFatSectors);
    Set32(b + 0x3C, h.firstMiniFatSector);
    Set32(b + 0x40, h.numMiniFatSectors);
    Set32(b + 0x44, h.firstDifatSector);
    Set32(b + 0x48, h.numDifatSectors);
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) Set32(b + 0x4C + 4 * i, h.difat[i]);
}

}  // namespace engine::cfb::detail
