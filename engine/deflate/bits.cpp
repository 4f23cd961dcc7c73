#include "engine/deflate/bits.h"

#include <zlib.h>

#include <limits>

#include "engine/deflate/scratch.h"

namespace engine::deflate {

void BitWriter::PutCode(std::uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) Put((code >> i) & 1u, 1);
}

namespace {

// Fixed-Huffman block holding only its end-of-block code: 10 bits.
void PutEmptyFixedBlock(BitWriter& out) {
    out.Put(0, 1);      // not final
    out.Put(1, 2);      // fixed codes
    out.PutCode(0, 7);  // end of block (256)
}

// Dynamic-Huffman block holding only its end-of-block code: 97 bits (odd, so
// with 10-bit fixed blocks any residue can be reached). Its codes are
// complete: literal 0 and end-of-block get one bit each, no distance codes.
void PutEmptyDynamicBlock(BitWriter& out) {
    out.Put(0, 1);   // not final
    out.Put(2, 2);   // dynamic codes
    out.Put(0, 5);   // 257 literal/length codes
    out.Put(0, 5);   // 1 distance code
    out.Put(15, 4);  // 19 code length codes
    // Code length code: 18 → "0", 0 → "10", 1 → "11".
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int symbol : order) out.Put(symbol == 18 ? 1 : (symbol == 0 || symbol == 1) ? 2 : 0, 3);
    // Lengths: literal 0 → 1, literals 1..255 → 0, end-of-block → 1, distance 0 → 0.
    out.PutCode(3, 2);    // 1
    out.PutCode(0, 1);    // 18: 138 zeros
    out.Put(127, 7);
    out.PutCode(0, 1);    // 18: 117 zeros
    out.Put(106, 7);
    out.PutCode(3, 2);    // 1
    out.PutCode(2, 2);    // 0
    out.PutCode(1, 1);    // end of block: literal 0 is "0", 256 is "1"
}

}  // namespace

void PutEmptyBlocks(BitWriter& out, int residue) {
    residue &= 7;
    if (residue & 1) {
        PutEmptyDynamicBlock(out);  // 97 ≡ 1 (mod 8)
        --residue;
    }
    for (; residue > 0; residue -= 2) PutEmptyFixedBlock(out);
}

std::optional<StreamEnd> FindStreamEnd(const char* data, std::size_t n, std::uint64_t size) {
    if (n > std::numeric_limits<uInt>::max()) return std::nullopt;
    PooledInflate zs;
    ScratchBuffer out(64 * 1024);
    zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs->avail_in = static_cast<uInt>(n);
    const auto bitNow = [&]() { return (n - zs->avail_in) * std::uint64_t{8} - static_cast<std::uint64_t>(zs->data_type & 7); };
    StreamEnd end;
    bool ended = false;
    std::uint64_t produced = 0;
    for (;;) {
        zs->next_out = reinterpret_cast<Bytef*>(out.data());
        zs->avail_out = static_cast<uInt>(out.size());
        // Z_BLOCK stops at each block boundary: before the final block's header
        // (64 not yet set), and at the end of the final block (64 set), before
        // the padding to a whole byte.
        const int ret = inflate(zs.get(), Z_BLOCK);
        const std::size_t got = out.size() - zs->avail_out;
        produced += got;
        if ((ret != Z_OK && ret != Z_BUF_ERROR && ret != Z_STREAM_END) || (ret == Z_BUF_ERROR && got == 0))
            return std::nullopt;
        if ((zs->data_type & 128) && !ended) {
            if (zs->data_type & 64) {
                end.endBit = bitNow();
                ended = true;
            } else {
                end.lastBlockBit = bitNow();
            }
        }
        if (ret == Z_STREAM_END) break;
    }
    if (!ended) return std::nullopt;
    if (produced != size || zs->avail_in != 0) return std::nullopt;
    return end;
}

}  // namespace engine::deflate
