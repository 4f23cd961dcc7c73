#pragma once
// zlib's deflate writing raw deflate data to a sink, counting and
// checksumming its input: parts too large to compress in memory.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/deflate/scratch.h"

namespace engine::deflate {

using Sink = std::function<void(const char*, std::size_t)>;

class Deflater {
public:
    explicit Deflater(const Sink& sink);
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Feed(const char* data, std::size_t n);
    // Z_SYNC_FLUSH ends byte-aligned with the stream still open; Z_FINISH ends it.
    void Flush(int mode) { Run(mode); }

    std::uint64_t Written() const { return written_; }
    std::uint64_t Fed() const { return fed_; }
    std::uint32_t CrcOfInput() const { return crc_; }

private:
    void Run(int flush);

    const Sink& sink_;
    PooledDeflate zs_;
    ScratchBuffer out_;
    std::uint64_t written_ = 0, fed_ = 0;
    std::uint32_t crc_ = 0;
};

}  // namespace engine::deflate
