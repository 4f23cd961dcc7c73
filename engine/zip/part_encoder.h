#pragma once
// Produces the deflate data of a changed part. Where only a small prefix
// changed, the original stream is inflated just past the change to a block
// boundary and the rest of the original compressed bytes is reused as is.
#include <cstddef>
#include <cstdint>

#include "engine/zip/archive.h"
#include "engine/zip/deflate_check.h"
#include "engine/zip/deflater.h"
#include "engine/zip/rewrite.h"

namespace engine::zip::detail {

// Parts smaller than this are simply re-compressed.
inline constexpr std::uint64_t kSpliceMinSize = std::uint64_t{128} << 10;

struct EncodedPart {
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    bool spliced = false;
    std::uint64_t boundaryBit = 0;  // where the reused original bits start, when spliced
    Junction junction;              // where they start in the written data, when spliced
};

// Upper bound of the compressed size EncodePart may produce.
std::uint64_t EncodedSizeBound(const Entry& e, const Replacement& r);

// Writes the raw deflate data of r.newPrefix + the old content from
// r.oldPrefixLength on. The old content's size and CRC are checked, except
// for a reused tail, whose CRC is derived from the stored one: the caller must
// verify the output. `check`, if given, is told where a reused tail starts.
EncodedPart EncodePart(const Archive& source, const Entry& e, const Replacement& r, const Sink& out,
                       bool allowSplice, DeflateCheck* check = nullptr);

}  // namespace engine::zip::detail
