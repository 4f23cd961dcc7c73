#pragma once
// Working memory reused across streams, shared with the container that
// reads and writes them. Large buffers, zlib streams and libdeflate's
// (de)compressor come from small per-thread pools instead of fresh
// allocations, so tidying many workbooks neither zero-fills nor page-faults
// new memory for each part: a buffer's bytes are left as they are (every
// user overwrites what it reads), and a zlib stream is reset rather than set
// up again.
#include <cstddef>
#include <memory>

#include <zlib.h>

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace engine::deflate {

// At least `size` bytes, uninitialised; back to the free list when destroyed.
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t size);
    ~ScratchBuffer();
    ScratchBuffer(ScratchBuffer&& other) noexcept;
    ScratchBuffer& operator=(ScratchBuffer&&) = delete;
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    char* data() { return data_.get(); }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// A raw inflate stream (no zlib header), ready for a new stream.
class PooledInflate {
public:
    PooledInflate();  // throws Error
    ~PooledInflate();
    PooledInflate(const PooledInflate&) = delete;
    PooledInflate& operator=(const PooledInflate&) = delete;
    z_stream* get() { return zs_; }
    z_stream* operator->() { return zs_; }

private:
    z_stream* zs_;
};

// A raw deflate stream with the parameters every changed part is written
// with (default level, 32 KiB window, memory level 8, default strategy):
// reset streams compress exactly as new ones do.
class PooledDeflate {
public:
    PooledDeflate();  // throws Error
    ~PooledDeflate();
    PooledDeflate(const PooledDeflate&) = delete;
    PooledDeflate& operator=(const PooledDeflate&) = delete;
    z_stream* get() { return zs_; }
    z_stream* operator->() { return zs_; }

private:
    z_stream* zs_;
};

// libdeflate's compressor (at `level`) and decompressor, one of each per
// thread, set up once: a compressor holds about 1 MB of tables.
libdeflate_compressor& ThreadCompressor(int level);
libdeflate_decompressor& ThreadDecompressor();

}  // namespace engine::deflate
