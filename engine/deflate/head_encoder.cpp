/*
 * Compresses content of a size not known beforehand: Feed gathers it in held_ until a piece no
 * longer fits, then moves to a Deflater for good. Whether deflater_ is set decides how the stream
 * is ended and where the counts and CRC come from. Either Finish or FinishOpen ends the stream,
 * once, after the last Feed.
 */
#include "engine/deflate/head_encoder.h"

#include <zlib.h>

#include <cstring>

#include "engine/deflate/crc.h"
#include "engine/deflate/in_memory.h"

namespace engine::deflate {

HeadEncoder::HeadEncoder(const Sink& sink) : sink_(sink), held_(kInMemoryLimit) {}

void HeadEncoder::Feed(const char* data, std::size_t n) {
    if (!deflater_ && n <= held_.size() - heldLength_) {
        std::memcpy(held_.data() + heldLength_, data, n);
        heldLength_ += n;
        return;
    }
    Stream();
    deflater_->Feed(data, n);
}

void HeadEncoder::Stream() {
    if (deflater_) return;
    deflater_.emplace(sink_);
    // What was held goes in first, so the stream, count and CRC cover the content from its start.
    deflater_->Feed(held_.data(), heldLength_);
}

void HeadEncoder::Finish() {
    if (deflater_) {
        deflater_->Flush(Z_FINISH);
        return;
    }
    std::size_t n = 0;
    const ScratchBuffer packed = CompressInMemory(held_.data(), heldLength_, &n);
    sink_(packed.data(), n);
    written_ = n;
}

BitWriter HeadEncoder::FinishOpen(int residue) {
    if (!deflater_) {
        std::size_t n = 0;
        ScratchBuffer packed = CompressInMemory(held_.data(), heldLength_, &n);
        const auto end = FindStreamEnd(packed.data(), n, heldLength_);
        char* finalByte = end ? packed.data() + (end->lastBlockBit >> 3) : nullptr;
        const auto finalBit = static_cast<char>(1u << (end ? end->lastBlockBit & 7 : 0));
        // With its final flag cleared the last block becomes an ordinary one, and further blocks
        // may follow.
        if (finalByte && (*finalByte & finalBit)) {
            *finalByte = static_cast<char>(*finalByte & ~finalBit);
            const std::size_t whole = static_cast<std::size_t>(end->endBit >> 3);
            const int pending = static_cast<int>(end->endBit & 7);
            sink_(packed.data(), whole);
            written_ = whole;
            // A partly used last byte goes on in the writer; with nothing pending, the byte at
            // `whole` is past the stream's end.
            BitWriter bits(pending ? static_cast<std::uint8_t>(packed.data()[whole]) : 0, pending);
            // With 3 bits pending and a residue of 1, (1 - 3) & 7 = 6 bits are added: 9 in all, 1
            // into the next byte.
            PutEmptyBlocks(bits, (residue - pending) & 7);
            return bits;
        }
        // Nothing has reached the sink on this path, so the held content can be compressed again
        // from its start.
        Stream();  // not the stream expected of libdeflate: zlib's flush is known
    }
    deflater_->Flush(Z_SYNC_FLUSH);
    BitWriter bits;
    PutEmptyBlocks(bits, residue);
    return bits;
}

std::uint64_t HeadEncoder::Written() const { return deflater_ ? deflater_->Written() : written_; }

std::uint64_t HeadEncoder::Fed() const { return deflater_ ? deflater_->Fed() : heldLength_; }

std::uint32_t HeadEncoder::CrcOfInput() const {
    return deflater_ ? deflater_->CrcOfInput() : Crc32(0, held_.data(), heldLength_);
}

}  // namespace engine::deflate
