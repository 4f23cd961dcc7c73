#pragma once
// Bit-level pieces for continuing a deflate stream at a block boundary that
// does not fall on a byte boundary.
#include <cstdint>
#include <string>

namespace engine::zip::detail {

// Writes deflate's least-significant-bit-first bit stream.
class BitWriter {
public:
    void Put(std::uint32_t value, int bits);     // header fields and extra bits
    void PutCode(std::uint32_t code, int bits);  // Huffman codes go most significant bit first
    std::string& Bytes() { return bytes_; }      // complete bytes so far
    int PendingBits() const { return pending_; }
    std::uint8_t PendingValue() const { return static_cast<std::uint8_t>(acc_); }

private:
    std::string bytes_;
    std::uint32_t acc_ = 0;
    int pending_ = 0;
};

// Appends empty, non-final deflate blocks whose total length in bits is
// congruent to `residue` modulo 8 (nothing for 0): placed after a byte-aligned
// flush, they make the stream end at the same bit position within its last
// byte as the original stream's block boundary, so the original's remaining
// bytes can follow unshifted.
void PutEmptyBlocks(BitWriter& out, int residue);

}  // namespace engine::zip::detail
