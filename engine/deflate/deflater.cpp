/*
 * Runs input through zlib's streaming deflate and hands the output to the sink one buffer at a
 * time. Input may come in pieces of varying size, and the stream is complete only after a flush
 * with Z_FINISH. The sink is held by reference and must outlive the object.
 */
#include "engine/deflate/deflater.h"

#include <algorithm>
#include <limits>

#include "engine/deflate/crc.h"
#include "engine/deflate/error.h"

namespace engine::deflate {

Deflater::Deflater(const Sink& sink) : sink_(sink), out_(256 * 1024) {}

void Deflater::Feed(const char* data, std::size_t n) {
    crc_ = Crc32(crc_, data, n);
    fed_ += n;
    while (n > 0) {
        // avail_in is a uInt, so larger input goes in slices.
        const std::size_t k = std::min<std::size_t>(n, std::numeric_limits<uInt>::max());
        zs_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        zs_->avail_in = static_cast<uInt>(k);
        Run(Z_NO_FLUSH);
        data += k;
        n -= k;
    }
}

void Deflater::Run(int flush) {
    int ret;
    do {
        zs_->next_out = reinterpret_cast<Bytef*>(out_.data());
        zs_->avail_out = static_cast<uInt>(out_.size());
        ret = ::deflate(zs_.get(), flush);
        // Z_BUF_ERROR passes: it only means no progress was possible, as when the call before
        // filled the buffer exactly.
        if (ret == Z_STREAM_ERROR) throw Error("圧縮に失敗しました");
        const std::size_t got = out_.size() - zs_->avail_out;
        if (got) sink_(out_.data(), got);
        written_ += got;
    } while (zs_->avail_out == 0 || (flush == Z_FINISH && ret != Z_STREAM_END));
}

}  // namespace engine::deflate
