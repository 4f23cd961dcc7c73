#include "engine/deflate/in_memory.h"

#include <libdeflate.h>

#include "engine/deflate/error.h"

namespace engine::deflate {

namespace {

// Level 5 writes data as small as zlib's default level or smaller (2 % on
// the test workbooks' sheets) in about a third of its time.
constexpr int kLevel = 5;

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

}  // namespace engine::deflate
