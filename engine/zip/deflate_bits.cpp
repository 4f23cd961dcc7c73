#include "engine/zip/deflate_bits.h"

namespace engine::zip::detail {

void BitWriter::Put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
        acc_ |= ((value >> i) & 1u) << pending_;
        if (++pending_ == 8) {
            bytes_.push_back(static_cast<char>(acc_));
            acc_ = 0;
            pending_ = 0;
        }
    }
}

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

}  // namespace engine::zip::detail
