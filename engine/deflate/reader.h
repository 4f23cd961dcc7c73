#pragma once
// Reading a raw deflate stream (RFC 1951): its bits, least significant
// first, and its blocks' Huffman codes. Shared by the decoders that take a
// stream apart (symbols.h) and the search for where a changed one
// can go on with the original's bits (resume_search.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/deflate/tables.h"

namespace engine::deflate::detail {

// Least-significant-bit-first reader. Past the end it reads zero bits; the
// caller checks Overrun() where it matters (a whole stream must end within
// its data).
class BitReader {
public:
    BitReader(const unsigned char* data, std::size_t n) : data_(data), n_(n) {}

    // At least 57 bits available to Peek (zeros past the end).
    void Fill() {
        if (next_ + 8 <= n_) {
            std::uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            acc_ |= word << have_;  // little-endian hosts only (x86, ARM)
            next_ += static_cast<std::size_t>((63 - have_) >> 3);
            have_ |= 56;
            return;
        }
        while (have_ <= 56) {
            const std::uint64_t byte = next_ < n_ ? data_[next_] : 0;
            ++next_;
            acc_ |= byte << have_;
            have_ += 8;
        }
    }
    // At least 48 bits available to Peek: a symbol's longest codes and extra bits.
    void Refill() {
        if (have_ < 48) Fill();
    }
    std::uint32_t Peek(int bits) const { return static_cast<std::uint32_t>(acc_ & ((std::uint64_t{1} << bits) - 1)); }
    void Drop(int bits) {
        acc_ >>= bits;
        have_ -= bits;
    }
    // After a Fill, up to 57 bits in all.
    std::uint32_t TakeFilled(int bits) {
        const std::uint32_t v = Peek(bits);
        Drop(bits);
        return v;
    }
    std::uint32_t Take(int bits) {
        if (have_ < bits) Fill();
        const std::uint32_t v = Peek(bits);
        Drop(bits);
        return v;
    }
    void AlignToByte() { Drop(have_ & 7); }
    // At a byte boundary: passes over `count` bytes.
    void SkipBytes(std::size_t count) {
        for (; count > 0 && have_ >= 8; --count) Drop(8);
        if (count == 0) return;
        // Fill reads ahead of have_: what it read of the bytes passed over goes too.
        acc_ = 0;
        next_ += count;
    }
    // Bits used so far.
    std::uint64_t Position() const { return PositionAt(have_); }
    // Bits available now; PositionAt(Available()) taken later, with no fill
    // in between, is where the reader was.
    int Available() const { return have_; }
    std::uint64_t PositionAt(int available) const {
        return std::uint64_t{next_} * 8 - static_cast<std::uint64_t>(available);
    }
    bool Overrun() const { return Position() > std::uint64_t{n_} * 8; }

private:
    const unsigned char* data_;
    std::size_t n_;
    std::size_t next_ = 0;
    std::uint64_t acc_ = 0;
    int have_ = 0;
};

constexpr int kMaxBits = 15;

// What a code's symbol stands for, as a decoding table's entry holds it:
// bits 0-3 the code's length (0: not in the table, look further), 4-7 the
// extra bits that follow it, 8-10 its kind, 16-31 its value.
namespace entry {
inline constexpr std::uint32_t kCopy = 1u << 8;      // a copy's length: the value is its base
inline constexpr std::uint32_t kEnd = 1u << 9;       // the end of the block
inline constexpr std::uint32_t kInvalid = 1u << 10;  // no symbol deflate allows, or no code at all
inline constexpr std::uint32_t kKinds = kCopy | kEnd | kInvalid;
inline unsigned Value(std::uint32_t e) { return e >> 16; }
inline int Extra(std::uint32_t e) { return static_cast<int>((e >> 4) & 15u); }
}  // namespace entry

// Literal/length alphabet: bytes, the end of the block, copy lengths.
struct LiteralSymbols {
    static std::uint32_t Meaning(int s) {
        if (s < 256) return static_cast<std::uint32_t>(s) << 16;
        if (s == 256) return entry::kEnd;
        if (s > 285) return entry::kInvalid;
        const LengthCode& c = kLengthCodes[static_cast<std::size_t>(s - 257)];
        return entry::kCopy | (std::uint32_t{c.base} << 16) | (std::uint32_t{c.extra} << 4);
    }
};
// Distance alphabet: a copy's distance.
struct DistanceSymbols {
    static std::uint32_t Meaning(int s) {
        if (s > 29) return entry::kInvalid;
        const DistanceCode& c = kDistanceCodes[static_cast<std::size_t>(s)];
        return (std::uint32_t{c.base} << 16) | (std::uint32_t{c.extra} << 4);
    }
};
// The symbols themselves (a dynamic block's code lengths).
struct PlainSymbols {
    static std::uint32_t Meaning(int s) { return static_cast<std::uint32_t>(s) << 16; }
};

// A canonical Huffman code's decoding table: codes up to kTableBits long in
// one look-up, the rare longer ones bit by bit from the counts.
template <int kTableBits, class Symbols>
class Decoder {
public:
    // False for an over-subscribed set of lengths, or an incomplete one other
    // than a single one-bit code where `single` allows it (as zlib accepts
    // for literal/length and distance codes, but not for the code lengths' code).
    bool Build(const std::uint8_t* lengths, int count, bool single = true) {
        std::array<int, kMaxBits + 1> perLength{};
        for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
        perLength[0] = 0;
        int left = 1, longest = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = left * 2 - perLength[len];
            if (left < 0) return false;
            if (perLength[len]) longest = len;
        }
        if (left > 0 && (longest > 1 || !single)) return false;
        counts_ = perLength;
        std::array<int, kMaxBits + 2> offset{};
        for (int len = 1; len <= kMaxBits; ++len) offset[len + 1] = offset[len] + perLength[len];
        for (int s = 0; s < count; ++s)
            if (lengths[s]) sorted_[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);

        // Entries no code fills stay 0: looked up further, where longer codes are and none is.
        table_.fill(0);
        std::uint32_t code = 0;
        int index = 0;
        for (int len = 1; len <= kTableBits; ++len, code <<= 1) {
            for (int k = 0; k < perLength[len]; ++k, ++code, ++index) {
                const std::uint32_t e = Symbols::Meaning(sorted_[index]) | static_cast<std::uint32_t>(len);
                for (std::uint32_t fill = ReverseCode(code, len); fill < table_.size(); fill += 1u << len) table_[fill] = e;
            }
        }
        return true;
    }

    // The next symbol's entry, its code read; entry::kInvalid where the bits
    // are no code. Needs 15 bits filled.
    std::uint32_t Next(BitReader& in) const {
        const std::uint32_t e = table_[in.Peek(kTableBits)];
        if (e & 15u) {
            in.Drop(static_cast<int>(e & 15u));
            return e;
        }
        return Longer(in);
    }

private:
    // Canonical decoding, one bit at a time.
    std::uint32_t Longer(BitReader& in) const {
        const std::uint32_t bits = in.Peek(kMaxBits);
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= static_cast<int>((bits >> (len - 1)) & 1u);
            const int count = counts_[len];
            if (code - count < first) {
                in.Drop(len);
                return Symbols::Meaning(sorted_[index + (code - first)]);
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return entry::kInvalid;
    }
    std::array<std::uint32_t, std::size_t{1} << kTableBits> table_{};
    std::array<int, kMaxBits + 1> counts_{};
    std::array<std::uint16_t, 288> sorted_{};
};

using LiteralDecoder = Decoder<10, LiteralSymbols>;
using DistanceDecoder = Decoder<8, DistanceSymbols>;

// A copy's `length` bytes into `to`, from `distance` bytes before it: where
// they overlap, a run repeating the bytes just written.
inline void CopyEarlier(unsigned char* to, unsigned distance, unsigned length) {
    const unsigned char* from = to - distance;
    if (distance >= length) {
        std::memcpy(to, from, length);
    } else {
        for (unsigned k = 0; k < length; ++k) to[k] = from[k];
    }
}

// Deflate's fixed codes (block type 1).
bool FixedCodes(LiteralDecoder& literals, DistanceDecoder& distances);
// A dynamic block's codes (block type 2), read from its header. False where
// they are damaged or incomplete.
bool DynamicCodes(BitReader& in, LiteralDecoder& literals, DistanceDecoder& distances);

}  // namespace engine::deflate::detail
