#pragma once
// The new content of a changed part up to where the original's compressed
// bytes are reused, compressed. While it is small it is held and compressed
// in memory with libdeflate, whose stream is then left open (its final block
// made non-final); past kInMemoryLimit (in_memory.h) it streams through zlib instead.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/deflate/bits.h"
#include "engine/deflate/deflater.h"
#include "engine/deflate/scratch.h"

namespace engine::deflate {

class HeadEncoder {
public:
    explicit HeadEncoder(const Sink& sink);
    HeadEncoder(const HeadEncoder&) = delete;
    HeadEncoder& operator=(const HeadEncoder&) = delete;

    void Feed(const char* data, std::size_t n);
    // Ends the stream: the part had no usable splice point.
    void Finish();
    // Ends with the stream still open, followed by empty blocks so that it
    // ends `residue` bits into its last byte. Complete bytes go to the sink;
    // the rest (the last bytes and the pending bits) is returned.
    BitWriter FinishOpen(int residue);

    std::uint64_t Written() const;  // bytes given to the sink
    std::uint64_t Fed() const;
    std::uint32_t CrcOfInput() const;

private:
    void Stream();  // from holding in memory to streaming through zlib

    const Sink& sink_;
    ScratchBuffer held_;
    std::size_t heldLength_ = 0;
    std::optional<Deflater> deflater_;
    std::uint64_t written_ = 0;
};

}  // namespace engine::deflate
