#include "engine/deflate/scratch.h"

#include <libdeflate.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/deflate/error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace engine::deflate {

namespace {

// What one thread keeps between uses: at most a rewrite's worth at once
// (a copy buffer, the encoder's and the check's buffers and streams), a few MB.
constexpr std::size_t kKeepBuffers = 8;
constexpr std::size_t kKeepStreams = 4;

struct Pools {
    std::vector<std::pair<std::size_t, std::unique_ptr<char[]>>> buffers;
    std::vector<z_stream*> inflaters, deflaters;
    libdeflate_compressor* compressor = nullptr;
    int compressorLevel = 0;
    libdeflate_decompressor* decompressor = nullptr;

    Pools();
    ~Pools() {
        MarkGone();
        libdeflate_free_compressor(compressor);
        libdeflate_free_decompressor(decompressor);
        for (z_stream* zs : inflaters) {
            inflateEnd(zs);
            delete zs;
        }
        for (z_stream* zs : deflaters) {
            deflateEnd(zs);
            delete zs;
        }
    }
    void MarkGone();
};

#ifdef _WIN32
// MinGW destroys thread_local objects only after it has freed the thread's
// emulated thread-local storage, so pools held there would be destroyed from
// freed memory when a worker thread ends. Here they live on the heap, found
// through a plain pointer, and a fiber-local slot's callback, which is handed
// the pools themselves, frees them as the thread ends.
thread_local Pools* threadPools = nullptr;

Pools::Pools() = default;
void Pools::MarkGone() {}  // the thread's storage may be gone already

bool PoolsAlive() { return threadPools != nullptr; }

Pools& ThreadPools() {
    if (!threadPools) {
        static const DWORD slot = FlsAlloc([](void* pools) { delete static_cast<Pools*>(pools); });
        auto pools = std::make_unique<Pools>();
        if (slot == FLS_OUT_OF_INDEXES || !FlsSetValue(slot, pools.get())) throw Error("メモリが足りません");
        threadPools = pools.release();
    }
    return *threadPools;
}
#else
// False once the thread's pools are gone (objects destroyed after them at
// exit free their memory directly).
thread_local bool poolsAlive = false;

Pools::Pools() { poolsAlive = true; }
void Pools::MarkGone() { poolsAlive = false; }

bool PoolsAlive() { return poolsAlive; }

Pools& ThreadPools() {
    thread_local Pools pools;
    return pools;
}
#endif

// A reset keeps the previous user's buffer pointers: a stream dropped early
// may still point into freed input.
void Clear(z_stream* zs) {
    zs->next_in = nullptr;
    zs->avail_in = 0;
    zs->next_out = nullptr;
    zs->avail_out = 0;
}

// Sizes are rounded up to powers of two from 64 KiB, so that kept buffers
// fit later requests instead of piling up in odd sizes.
std::size_t SizeClass(std::size_t size) {
    std::size_t c = 64 * 1024;
    while (c < size && c <= (std::size_t{1} << 40)) c <<= 1;
    return c < size ? size : c;
}

}  // namespace

ScratchBuffer::ScratchBuffer(std::size_t size) {
    size = SizeClass(size);
    auto& free = ThreadPools().buffers;
    // The smallest kept buffer that is large enough.
    auto best = free.end();
    for (auto it = free.begin(); it != free.end(); ++it)
        if (it->first >= size && (best == free.end() || it->first < best->first)) best = it;
    if (best != free.end()) {
        size_ = best->first;
        data_ = std::move(best->second);
        free.erase(best);
    } else {
        size_ = size;
        data_ = std::make_unique_for_overwrite<char[]>(size);
    }
}

ScratchBuffer::ScratchBuffer(ScratchBuffer&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

ScratchBuffer::~ScratchBuffer() {
    if (!data_ || !PoolsAlive()) return;
    auto& free = ThreadPools().buffers;
    if (free.size() < kKeepBuffers) {
        free.emplace_back(size_, std::move(data_));
        return;
    }
    // Full: keep the larger one.
    auto smallest = std::min_element(free.begin(), free.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (smallest->first < size_) *smallest = {size_, std::move(data_)};
}

PooledInflate::PooledInflate() {
    auto& free = ThreadPools().inflaters;
    if (!free.empty()) {
        zs_ = free.back();
        free.pop_back();
        if (inflateReset(zs_) == Z_OK) {
            Clear(zs_);
            return;
        }
        inflateEnd(zs_);
        delete zs_;
    }
    zs_ = new z_stream{};
    if (inflateInit2(zs_, -MAX_WBITS) != Z_OK) {
        delete zs_;
        throw Error("メモリが足りません");
    }
}

PooledInflate::~PooledInflate() {
    if (!PoolsAlive()) {
        inflateEnd(zs_);
        delete zs_;
        return;
    }
    auto& free = ThreadPools().inflaters;
    if (free.size() < kKeepStreams) {
        free.push_back(zs_);
        return;
    }
    inflateEnd(zs_);
    delete zs_;
}

PooledDeflate::PooledDeflate() {
    auto& free = ThreadPools().deflaters;
    if (!free.empty()) {
        zs_ = free.back();
        free.pop_back();
        if (deflateReset(zs_) == Z_OK) {
            Clear(zs_);
            return;
        }
        deflateEnd(zs_);
        delete zs_;
    }
    zs_ = new z_stream{};
    if (deflateInit2(zs_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete zs_;
        throw Error("メモリが足りません");
    }
}

PooledDeflate::~PooledDeflate() {
    if (!PoolsAlive()) {
        deflateEnd(zs_);
        delete zs_;
        return;
    }
    auto& free = ThreadPools().deflaters;
    if (free.size() < kKeepStreams) {
        free.push_back(zs_);
        return;
    }
    deflateEnd(zs_);
    delete zs_;
}

libdeflate_compressor& ThreadCompressor(int level) {
    Pools& pools = ThreadPools();
    if (!pools.compressor || pools.compressorLevel != level) {
        libdeflate_free_compressor(pools.compressor);
        pools.compressor = libdeflate_alloc_compressor(level);
        pools.compressorLevel = level;
        if (!pools.compressor) throw Error("メモリが足りません");
    }
    return *pools.compressor;
}

libdeflate_decompressor& ThreadDecompressor() {
    Pools& pools = ThreadPools();
    if (!pools.decompressor) pools.decompressor = libdeflate_alloc_decompressor();
    if (!pools.decompressor) throw Error("メモリが足りません");
    return *pools.decompressor;
}

}  // namespace engine::deflate
