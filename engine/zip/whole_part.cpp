#include "engine/zip/whole_part.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

#include "engine/zip/crc.h"
#include "engine/zip/error.h"
#include "engine/zip/scratch.h"

namespace engine::zip::detail {

namespace {

// Level 5 writes data as small as zlib's default level or smaller (2 % on
// the test workbooks' sheets) in about a third of its time.
constexpr int kLevel = 5;

std::uint32_t Crc(const char* data, std::size_t n) {
    return Crc32(0, data, n);
}

}  // namespace

ScratchBuffer CompressInMemory(const char* data, std::size_t n, std::size_t* length) {
    ScratchBuffer packed(libdeflate_deflate_compress_bound(&ThreadCompressor(kLevel), n));
    *length = libdeflate_deflate_compress(&ThreadCompressor(kLevel), data, n, packed.data(), packed.size());
    if (*length == 0) throw Error("圧縮に失敗しました");
    return packed;
}

bool InflateInMemory(const char* data, std::size_t n, char* out, std::size_t room, std::size_t* used, std::size_t* produced) {
    return libdeflate_deflate_decompress_ex(&ThreadDecompressor(), data, n, out, room, used, produced) == LIBDEFLATE_SUCCESS;
}

std::optional<WholePart> EncodeWholePart(InputFile& file, const Entry& e, const Replacement& r,
                                         const Sink& out) {
    if (e.method != 0 && e.method != 8) return std::nullopt;
    if (e.uncompressedSize > kWholePartLimit || e.compressedSize > kWholePartLimit || r.oldPrefixLength > e.uncompressedSize)
        return std::nullopt;
    const std::size_t oldSize = static_cast<std::size_t>(e.uncompressedSize);
    const std::size_t keep = oldSize - static_cast<std::size_t>(r.oldPrefixLength);
    const std::size_t newSize = r.newPrefix.size() + keep;
    if (newSize > kWholePartLimit) return std::nullopt;

    // The new content is assembled in one buffer: the new prefix, then the
    // original decoded straight after it, its own prefix overwritten by a move.
    ScratchBuffer raw(static_cast<std::size_t>(e.compressedSize) + 1);
    ScratchBuffer content(std::max(newSize, oldSize) + 1);
    file.ReadAt(e.dataOffset, raw.data(), static_cast<std::size_t>(e.compressedSize));
    if (e.method == 0) {
        if (e.compressedSize != e.uncompressedSize) return std::nullopt;
        std::memcpy(content.data(), raw.data(), oldSize);
    } else {
        std::size_t in = 0, got = 0;
        // The data must end exactly where the directory says, at its declared size.
        if (!InflateInMemory(raw.data(), static_cast<std::size_t>(e.compressedSize), content.data(), oldSize, &in, &got) ||
            in != e.compressedSize || got != oldSize)
            return std::nullopt;
    }
    if (Crc(content.data(), oldSize) != e.crc32) return std::nullopt;
    std::memmove(content.data() + r.newPrefix.size(), content.data() + r.oldPrefixLength, keep);
    std::memcpy(content.data(), r.newPrefix.data(), r.newPrefix.size());

    std::size_t n = 0;
    const ScratchBuffer packed = CompressInMemory(content.data(), newSize, &n);
    out(packed.data(), n);
    return WholePart{Crc(content.data(), newSize), n, newSize};
}

}  // namespace engine::zip::detail
