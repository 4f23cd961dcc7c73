#pragma once
// Bit-level pieces for continuing a deflate stream at a block boundary that
// does not fall on a byte boundary.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::zip::detail {

// Writes deflate's least-significant-bit-first bit stream.
class BitWriter {
public:
    BitWriter() = default;
    // Continues after `bits` bits already written into the last byte, `partial` holding them.
    BitWriter(std::uint8_t partial, int bits) : acc_(partial & ((1u << bits) - 1u)), pending_(bits) {}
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
// bytes can follow unshifted. (After p pending bits, pass residue - p.)
void PutEmptyBlocks(BitWriter& out, int residue);

// Where a complete raw deflate stream's final block starts and where the
// stream ends, in bits from its start; nullopt unless it inflates cleanly to
// exactly `size` bytes.
struct StreamEnd {
    std::uint64_t lastBlockBit = 0;
    std::uint64_t endBit = 0;
};
std::optional<StreamEnd> FindStreamEnd(const char* data, std::size_t n, std::uint64_t size);

}  // namespace engine::zip::detail
