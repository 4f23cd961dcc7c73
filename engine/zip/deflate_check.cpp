/*
 * Inflates a stream piece by piece, keeping only the length and CRC of its output. Feed may be
 * called repeatedly, as zs_ carries the state between calls; a failure is remembered and shows in
 * Matches, not as an exception.
 */
#include "engine/zip/deflate_check.h"

#include <algorithm>
#include <limits>

#include "engine/zip/error.h"

namespace engine::zip::detail {

DeflateCheck::DeflateCheck(std::uint64_t expectedSize) : scratch_(256 * 1024), expected_(expectedSize) {
    // Negative window bits select raw deflate, without zlib's header and trailer.
    if (inflateInit2(&zs_, -MAX_WBITS) != Z_OK) throw Error("メモリが足りません");
}

DeflateCheck::~DeflateCheck() { inflateEnd(&zs_); }

void DeflateCheck::Feed(const char* data, std::size_t n) {
    while (n > 0 && !ended_ && !failed_) {
        // zlib counts input in uInt, so a longer size_t is fed in slices.
        const std::size_t k = std::min<std::size_t>(n, std::numeric_limits<uInt>::max());
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        zs_.avail_in = static_cast<uInt>(k);
        do {
            zs_.next_out = reinterpret_cast<Bytef*>(scratch_.data());
            zs_.avail_out = static_cast<uInt>(scratch_.size());
            const int ret = inflate(&zs_, Z_NO_FLUSH);
            const std::size_t got = scratch_.size() - zs_.avail_out;
            crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(scratch_.data()), got);
            produced_ += got;
            // Z_BUF_ERROR only means no progress for now, as more input may follow. Output beyond
            // the expected size stops the work at once.
            if (produced_ > expected_ || (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)) failed_ = true;
            if (ret == Z_STREAM_END) ended_ = true;
            // A full output buffer calls for another round even with no input left; if nothing was
            // pending, this ends the loop.
            if (ret == Z_BUF_ERROR && got == 0) break;
        } while (!ended_ && !failed_ && (zs_.avail_in > 0 || zs_.avail_out == 0));
        data += k;
        n -= k;
    }
}

bool DeflateCheck::Matches(std::uint32_t crc) const {
    // A truncated stream never sets ended_, so it fails even if its size and CRC agree.
    return ended_ && !failed_ && produced_ == expected_ && crc_ == crc;
}

}  // namespace engine::zip::detail
