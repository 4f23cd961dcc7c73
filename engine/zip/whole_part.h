#pragma once
// Small changed parts, in memory: a part that changed is mostly a sheet or
// workbook part of some KB. Written from the original's symbols up to where
// its own bits can go on (symbol_resume.h), else from all its symbols, else
// compressed afresh with libdeflate.
#include <cstdint>
#include <optional>

#include "engine/zip/archive.h"
#include "engine/zip/deflater.h"
#include "engine/zip/input_file.h"
#include "engine/zip/resume_search.h"
#include "engine/zip/rewrite.h"
#include "engine/zip/scratch.h"

namespace engine::zip::detail {

// Parts up to this size (before and after the change) are handled in memory.
inline constexpr std::uint64_t kWholePartLimit = std::uint64_t{1} << 20;

struct WholePart {
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    bool reencoded = false;      // from the original's symbols (see deflate_symbols.h)
    bool resumeLikely = false;   // going on with the original's bits from a likely point (resume_search.h)
};

// Whether the part, before and after the change, is small enough to be handled in memory.
bool FitsInMemory(const Entry& e, const Replacement& r);

// `data` compressed as one complete deflate stream; its length in *length.
ScratchBuffer CompressInMemory(const char* data, std::size_t n, std::size_t* length);

// Inflates one complete deflate stream into `out` (room for `room` bytes);
// false where libdeflate finds it damaged or larger than `room`.
bool InflateInMemory(const char* data, std::size_t n, char* out, std::size_t room, std::size_t* used, std::size_t* produced);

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
                                         const Sink& out, bool reuseSymbols, std::size_t resumeReach = kCopyReach);

}  // namespace engine::zip::detail
