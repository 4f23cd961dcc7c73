#pragma once
// Small changed parts, in memory: a part that changed is mostly a sheet or
// workbook part of some KB. Written from the original's symbols up to where
// its own bits can go on (deflate/symbol_resume.h), else from all its
// symbols, else compressed afresh with libdeflate.
#include <cstdint>
#include <optional>

#include "engine/deflate/deflate.h"
#include "engine/zip/archive.h"
#include "engine/zip/input_file.h"
#include "engine/zip/rewrite.h"

namespace engine::zip::detail {

// Parts up to this size (before and after the change) are handled in memory:
// as much as the codec compresses and checks there.
inline constexpr std::uint64_t kWholePartLimit = deflate::kInMemoryLimit;

struct WholePart {
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    bool reencoded = false;      // from the original's symbols (see deflate/symbols.h)
    bool resumeLikely = false;   // going on with the original's bits from a likely point
                                 // (deflate/resume_search.h)
};

// Whether the part, before and after the change, is small enough to be handled in memory.
bool FitsInMemory(const Entry& e, const Replacement& r);

// Writes the deflate data of r.newPrefix + the old content from
// r.oldPrefixLength on: with `reuseSymbols`, from the original's symbols
// and bits where they decode cleanly, else compressed afresh. Where the
// original's bits are reused, the CRC of its untouched rest is taken from the
// stored one, as for a spliced part: the caller's check of the written data
// finds a damaged original. Returns nullopt, having written nothing, where
// the part is too large or its original data does not decode cleanly to its
// declared size and CRC: the streaming path then handles it (and words the
// error for a damaged part). `resumeReach`: how far past the change the
// point where the original's bits go on is searched for.
std::optional<WholePart> EncodeWholePart(InputFile& file, const Entry& e, const Replacement& r,
                                         const deflate::Sink& out, bool reuseSymbols,
                                         std::size_t resumeReach = deflate::kCopyReach);

}  // namespace engine::zip::detail
