#include "engine/deflate/check.h"

#include <algorithm>
#include <limits>

#include "engine/deflate/crc.h"
#include "engine/deflate/in_memory.h"

namespace engine::deflate {

DeflateCheck::DeflateCheck(std::uint64_t expectedSize) : scratch_(256 * 1024), expected_(expectedSize) {}

void DeflateCheck::ExpectJunction(const Junction& junction) {
    junction_ = junction;
    CheckJunction();  // a boundary on a byte needs no padding: it may be reached already
}

// At a block boundary: the junction is reached if this is its bit and all the
// head has come out; a boundary past its bit means it was missed.
void DeflateCheck::CheckJunction() {
    // Before anything was fed the stream's data_type is from its last use.
    if (!junction_ || reached_ || failed_ || consumed_ == 0) return;
    if (produced_ > junction_->headLength) {
        failed_ = true;
        return;
    }
    const int dataType = zs_->data_type;
    if (!(dataType & 128) || (dataType & 64)) return;
    const std::uint64_t bit = consumed_ * 8 - static_cast<std::uint64_t>(dataType & 7);
    if (bit == junction_->bit && produced_ == junction_->headLength) reached_ = true;
    else if (bit > junction_->bit) failed_ = true;
}

// A small part written in one piece is checked in one call to libdeflate,
// twice as fast as zlib's inflate; anything else goes through zlib.
bool DeflateCheck::FeedWhole(const char* data, std::size_t n) {
    if (junction_ || consumed_ != 0 || ended_ || failed_ || expected_ > kInMemoryLimit) return false;
    const std::size_t size = static_cast<std::size_t>(expected_);
    auto out = std::make_unique<InflatedContent>(InflatedContent{ScratchBuffer(size + 1), 0});
    std::size_t in = 0, got = 0;
    if (!InflateInMemory(data, n, out->bytes.data(), size, &in, &got) || in != n || got != size) return false;
    out->size = got;
    crc_ = Crc32(0, out->bytes.data(), got);
    produced_ = got;
    consumed_ = n;
    ended_ = true;
    content_ = std::move(out);
    return true;
}

void DeflateCheck::Feed(const char* data, std::size_t n) {
    if (FeedWhole(data, n)) return;
    z_stream& zs = *zs_.get();
    while (n > 0 && !ended_ && !failed_ && !probed_) {
        const std::size_t k = std::min<std::size_t>(n, std::numeric_limits<uInt>::max());
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        zs.avail_in = static_cast<uInt>(k);
        do {
            // Up to the junction, stop at every block boundary to see where it falls; past it,
            // stop at the probe's end.
            std::uint64_t room = scratch_.size();
            if (junction_ && !reached_) room = std::min<std::uint64_t>(room, junction_->headLength + 1 - produced_);
            if (reached_) room = std::min<std::uint64_t>(room, junction_->headLength + junction_->probeLength - produced_);
            zs.next_out = reinterpret_cast<Bytef*>(scratch_.data());
            zs.avail_out = static_cast<uInt>(room);
            const uInt before = zs.avail_in;
            const int ret = inflate(&zs, junction_ && !reached_ ? Z_BLOCK : Z_NO_FLUSH);
            consumed_ += before - zs.avail_in;
            const std::size_t got = static_cast<std::size_t>(room) - zs.avail_out;
            crc_ = Crc32(crc_, scratch_.data(), got);
            produced_ += got;
            if (produced_ > expected_ || (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)) failed_ = true;
            if (ret == Z_STREAM_END) ended_ = true;
            CheckJunction();
            if (reached_ && produced_ == junction_->headLength + junction_->probeLength) probed_ = true;
            if (ret == Z_BUF_ERROR && got == 0) break;
        } while (!ended_ && !failed_ && !probed_ && (zs.avail_in > 0 || zs.avail_out == 0));
        data += k;
        n -= k;
    }
}

bool DeflateCheck::Matches(std::uint32_t crc) const {
    if (failed_) return false;
    if (junction_) return reached_ && probed_ && crc_ == junction_->checkedCrc;
    return ended_ && produced_ == expected_ && crc_ == crc;
}

}  // namespace engine::deflate
