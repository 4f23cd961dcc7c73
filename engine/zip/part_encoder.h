#pragma once
// Produces the deflate data of a changed part. Where only a small prefix
// changed, the original's symbols up to where its own bits can go on again
// are written again (symbol_splice.h; where that cannot be done, the
// original is inflated to a block boundary past the change and that head
// compressed afresh), and the rest of the original compressed bytes is
// reused as is. A small part is written in memory the same way
// (whole_part.h).
#include <cstddef>
#include <cstdint>

#include "engine/deflate/deflate.h"
#include "engine/zip/archive.h"
#include "engine/zip/input_file.h"
#include "engine/zip/rewrite.h"

namespace engine::zip::detail {

// Parts smaller than this are simply re-compressed.
inline constexpr std::uint64_t kSpliceMinSize = std::uint64_t{128} << 10;

struct EncodedPart {
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    bool spliced = false;
    bool reencoded = false;         // written from the original's symbols
    bool resumeLikely = false;      // going on with the original's bits from a likely point
                                    // (deflate/resume_search.h)
    std::uint64_t boundaryBit = 0;  // where the reused original bits start, in the original, when spliced
    deflate::Junction junction;     // where they start in the written data, when spliced
};

// Upper bound of the compressed size EncodePart may produce.
std::uint64_t EncodedSizeBound(const Entry& e, const Replacement& r);

// Writes the raw deflate data of r.newPrefix + the old content from
// r.oldPrefixLength on. The old content's size and CRC are checked, except
// for a reused tail, whose CRC is derived from the stored one: the caller must
// verify the output. `check`, if given, is told where a reused tail starts.
// Without `reuseOriginal` the part is compressed afresh, using nothing of the
// original's compressed data but its content. `resumeReach`: how far past the
// change a small part's point to go on with its original bits is searched
// for (deflate/resume_search.h).
EncodedPart EncodePart(const Archive& source, const Entry& e, const Replacement& r, const deflate::Sink& out,
                       bool reuseOriginal, deflate::DeflateCheck* check = nullptr,
                       std::size_t resumeReach = deflate::kCopyReach);

// Whether EncodePart writes the part whole from memory: small enough to hold
// there, with no junction for a check.
bool WrittenWhole(const Entry& e, const Replacement& r, bool reuseOriginal);

// Writes the original's compressed bytes from bit `boundaryBit` (a block
// boundary, or a symbol after a copied block header) to the end, the first
// of them sharing its byte with the written data's `pending` low bits where
// the bit is within a byte.
// Returns the bytes written.
std::uint64_t WriteOriginalFrom(InputFile& file, const Entry& e, std::uint64_t boundaryBit, std::uint8_t pending,
                                const deflate::Sink& out);

// The general way of splicing, where the original's symbols cannot be used
// (see symbol_splice.h): the original inflated with zlib up to the boundary,
// the new head compressed afresh. A part that has no boundary far enough past
// the change is compressed whole; a damaged one is an Error.
EncodedPart SpliceByInflating(const Archive& source, const Entry& e, const Replacement& r,
                              const deflate::Sink& out, deflate::DeflateCheck* check = nullptr);

}  // namespace engine::zip::detail
