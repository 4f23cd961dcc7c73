#pragma once
// Bit-level pieces for continuing a deflate stream at a block boundary that
// does not fall on a byte boundary.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>

namespace engine::deflate {

// Writes deflate's least-significant-bit-first bit stream.
class BitWriter {
public:
    BitWriter() = default;
    // Continues after `bits` bits already written into the last byte, `partial` holding them.
    BitWriter(std::uint8_t partial, int bits) : acc_(partial & ((1u << bits) - 1u)), pending_(bits) {}
    // Header fields, extra bits and bit-reversed codes: up to 32 bits.
    // Whole 32-bit words go out at once; Bytes() and the Pending calls
    // settle the rest to whole bytes.
    [[gnu::always_inline]] void Put(std::uint32_t value, int bits) {
        acc_ |= (std::uint64_t{value} & ((std::uint64_t{1} << bits) - 1)) << pending_;
        pending_ += bits;
        if (pending_ >= 32) {
            if (exposed_ || used_ + 4 > bytes_.size()) Grow();
            char* to = bytes_.data() + used_;
            to[0] = static_cast<char>(acc_);
            to[1] = static_cast<char>(acc_ >> 8);
            to[2] = static_cast<char>(acc_ >> 16);
            to[3] = static_cast<char>(acc_ >> 24);
            used_ += 4;
            acc_ >>= 32;
            pending_ -= 32;
        }
    }
    void PutCode(std::uint32_t code, int bits);  // Huffman codes go most significant bit first
    // Complete bytes so far; the caller may add to them before the next Put.
    std::string& Bytes() {
        Settle();
        bytes_.resize(used_);
        exposed_ = true;
        return bytes_;
    }
    int PendingBits() {
        Settle();
        return pending_;
    }
    // Bits written in all.
    std::uint64_t BitCount() {
        Settle();
        return std::uint64_t{used_} * 8 + static_cast<std::uint64_t>(pending_);
    }
    std::uint8_t PendingValue() {
        Settle();
        return static_cast<std::uint8_t>(acc_);
    }

private:
    void Settle() {
        Sync();
        for (; pending_ >= 8; pending_ -= 8, acc_ >>= 8) {
            if (exposed_ || used_ == bytes_.size()) Grow();
            bytes_[used_++] = static_cast<char>(acc_);
        }
    }
    void Sync() {
        if (exposed_) used_ = bytes_.size();  // whatever the caller added stays
    }
    void Grow() {
        Sync();
        exposed_ = false;
        bytes_.resize(std::max<std::size_t>(bytes_.size() * 2, used_ + 256));
    }

    // bytes_[0, used_) are written; beyond that, room.
    std::string bytes_;
    std::size_t used_ = 0;
    bool exposed_ = false;  // Bytes() handed out: its size is the truth
    std::uint64_t acc_ = 0;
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

}  // namespace engine::deflate
