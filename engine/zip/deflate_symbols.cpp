#include "engine/zip/deflate_symbols.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/zip/deflate_tables.h"

namespace engine::zip::detail {

namespace {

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
    // Bits used so far.
    std::uint64_t Position() const { return std::uint64_t{next_} * 8 - static_cast<std::uint64_t>(have_); }
    bool Overrun() const { return Position() > std::uint64_t{n_} * 8; }

private:
    const unsigned char* data_;
    std::size_t n_;
    std::size_t next_ = 0;
    std::uint64_t acc_ = 0;
    int have_ = 0;
};

constexpr int kMaxBits = 15;

// A canonical Huffman code's decoding table: codes up to kTableBits long in
// one look-up (entry: symbol << 4 | length; 0 where no code starts so), the
// rare longer ones bit by bit from the counts.
template <int kTableBits>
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

        table_.fill(0);
        std::uint32_t code = 0;
        int index = 0;
        for (int len = 1; len <= kMaxBits; ++len, code <<= 1) {
            for (int k = 0; k < perLength[len]; ++k, ++code, ++index) {
                const std::uint32_t entry = len <= kTableBits ? (std::uint32_t{sorted_[index]} << 4) | len : kLong;
                const int used = len <= kTableBits ? len : kTableBits;
                const std::uint32_t prefix = len <= kTableBits ? code : code >> (len - kTableBits);
                const std::uint32_t reversed = Reverse(prefix, used);
                for (std::uint32_t fill = reversed; fill < table_.size(); fill += 1u << used) table_[fill] = entry;
            }
        }
        return true;
    }

    // The next symbol, or -1 where the bits are no code. Needs 15 bits filled.
    int Decode(BitReader& in) const {
        const std::uint32_t entry = table_[in.Peek(kTableBits)];
        if (entry != kLong) {
            if (entry == 0) return -1;
            in.Drop(static_cast<int>(entry & 15));
            return static_cast<int>(entry >> 4);
        }
        // Canonical decoding, one bit at a time.
        const std::uint32_t bits = in.Peek(kMaxBits);
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= static_cast<int>((bits >> (len - 1)) & 1u);
            const int count = counts_[len];
            if (code - count < first) {
                in.Drop(len);
                return sorted_[index + (code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    static constexpr std::uint32_t kLong = 1u << 4;  // length 0, which no code has: "look further"
    static std::uint32_t Reverse(std::uint32_t code, int bits) {
        std::uint32_t r = 0;
        for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
        return r;
    }

    std::array<std::uint32_t, std::size_t{1} << kTableBits> table_{};
    std::array<int, kMaxBits + 1> counts_{};
    std::array<std::uint16_t, 288> sorted_{};
};

using LiteralDecoder = Decoder<10>;
using DistanceDecoder = Decoder<8>;

bool FixedCodes(LiteralDecoder& literals, DistanceDecoder& distances) {
    std::array<std::uint8_t, 288> lengths{};
    for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    // All 32 five-bit codes, so the code is complete; 30 and 31 occur in no valid stream.
    std::array<std::uint8_t, 32> distanceLengths;
    distanceLengths.fill(5);
    return literals.Build(lengths.data(), 288) && distances.Build(distanceLengths.data(), 32);
}

bool DynamicCodes(BitReader& in, LiteralDecoder& literals, DistanceDecoder& distances) {
    const int literalCount = static_cast<int>(in.Take(5)) + 257;
    const int distanceCount = static_cast<int>(in.Take(5)) + 1;
    const int lengthCodeCount = static_cast<int>(in.Take(4)) + 4;
    if (literalCount > 286 || distanceCount > 30) return false;
    static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> codeLengths{};
    for (int i = 0; i < lengthCodeCount; ++i) codeLengths[kOrder[i]] = static_cast<std::uint8_t>(in.Take(3));
    Decoder<7> lengthCode;
    if (!lengthCode.Build(codeLengths.data(), 19, false)) return false;

    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        in.Fill();
        const int symbol = lengthCode.Decode(in);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[i++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        int repeat = 0;
        std::uint8_t value = 0;
        if (symbol == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int>(in.Take(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(in.Take(3));
        } else {
            repeat = 11 + static_cast<int>(in.Take(7));
        }
        if (repeat > total - i) return false;
        while (repeat--) lengths[i++] = value;
    }
    if (lengths[256] == 0) return false;  // no end of block
    return literals.Build(lengths.data(), literalCount) && distances.Build(lengths.data() + literalCount, distanceCount);
}

// Decodes block by block into `content` (room for `room` bytes; none: the
// content is only counted), keeping the symbols that start before
// `keepUntil`. While tracking (Track), it also looks for where the
// original's bits can be taken over again after a change ending at `from`.
class BlockDecoder {
public:
    BlockDecoder(const unsigned char* data, std::size_t n, unsigned char* content, std::size_t room, SymbolStream& out,
                 std::size_t keepUntil)
        : in_(data, n), content_(content), room_(room), out_(out), keepUntil_(keepUntil), keeping_(keepUntil > 0) {}

    // From here on, looks for the resume point after content `from`: it
    // stops (kStopped) at the first symbol or block kCopyReach past it.
    void Track(std::size_t from) {
        tracking_ = true;
        from_ = from;
        until_ = from + kCopyReach;
    }
    const std::optional<ResumePoint>& Candidate() const { return candidate_; }

    enum class Step { kBlock, kLast, kStopped, kFailed };

    // The next block, or as much of it as gives `stopAt` bytes of content in
    // all (kStopped: mid-block, only once no longer keeping symbols).
    Step Next(std::size_t stopAt = SIZE_MAX) {
        const std::uint64_t header = in_.Position();
        const bool last = in_.Take(1) != 0;
        const std::uint32_t type = in_.Take(2);
        if (type == 0) {
            in_.AlignToByte();
            const std::uint32_t length = in_.Take(16);
            if ((in_.Take(16) ^ 0xFFFFu) != length || length > room_ - produced_) return Step::kFailed;
            StartBlock(header);
            // Its bytes are no symbols: taken over only from the block's start.
            if (tracking_ && produced_ >= from_) {
                if (!candidate_) candidate_ = BlockStart();
                if (produced_ >= until_) return Step::kStopped;
            }
            for (std::uint32_t i = 0; i < length; ++i) {
                const auto byte = static_cast<unsigned char>(in_.Take(8));
                Kept(Literal(byte));
                if (content_) content_[produced_] = byte;
                ++produced_;
            }
        } else {
            if (type == 3 || !(type == 1 ? FixedCodes(literals_, distances_) : DynamicCodes(in_, literals_, distances_)))
                return Step::kFailed;
            StartBlock(header);
            for (bool first = true;; first = false) {
                if (produced_ >= stopAt && !keeping_) return Step::kStopped;
                // 15 + 5 + 15 + 13 bits at most per symbol: one fill.
                in_.Fill();
                // Where this symbol would be taken over from, if it can be.
                const bool tracked = tracking_ && produced_ >= from_;
                const std::uint64_t at = tracked && !candidate_ && !first ? in_.Position() : 0;
                const auto here = [&]() {
                    return first ? BlockStart() : ResumePoint{produced_, block_.header, block_.symbols, at};
                };
                const int symbol = literals_.Decode(in_);
                if (symbol < 0) return Step::kFailed;
                if (symbol < 256) {
                    if (produced_ == room_) return Step::kFailed;
                    if (tracked) {
                        if (!candidate_) candidate_ = here();
                        if (produced_ >= until_) return Step::kStopped;
                    }
                    Kept(Literal(static_cast<unsigned char>(symbol)));
                    if (content_) content_[produced_] = static_cast<unsigned char>(symbol);
                    ++produced_;
                    continue;
                }
                if (symbol == 256) break;
                if (symbol > 285) return Step::kFailed;
                const LengthCode& lc = kLengthCodes[symbol - 257];
                const unsigned length = lc.base + in_.TakeFilled(lc.extra);
                const int d = distances_.Decode(in_);
                if (d < 0 || d > 29) return Step::kFailed;
                const DistanceCode& dc = kDistanceCodes[d];
                const unsigned distance = dc.base + in_.TakeFilled(dc.extra);
                if (distance > produced_ || length > room_ - produced_) return Step::kFailed;
                if (tracked) {
                    if (produced_ >= until_) {
                        if (!candidate_) candidate_ = here();
                        return Step::kStopped;
                    }
                    // A copy from before the change's end: its distance changes with the change.
                    if (produced_ - distance < from_) {
                        candidate_.reset();
                    } else if (!candidate_) {
                        candidate_ = here();
                    }
                }
                Kept(Copy(length, distance));
                if (content_) {
                    unsigned char* to = content_ + produced_;
                    const unsigned char* source = to - distance;
                    if (distance >= length) {
                        std::memcpy(to, source, length);
                    } else {
                        for (unsigned k = 0; k < length; ++k) to[k] = source[k];  // overlapping: a run
                    }
                }
                produced_ += length;
            }
        }
        if (in_.Overrun()) return Step::kFailed;
        if (keeping_) out_.blockEnds.push_back(out_.symbols.size());
        open_ = false;
        return last ? Step::kLast : Step::kBlock;
    }

    bool Keeping() const { return keeping_; }
    std::size_t Produced() const { return produced_; }
    std::uint64_t Position() const { return in_.Position(); }
    bool Overrun() const { return in_.Overrun(); }

private:
    void StartBlock(std::uint64_t header) {
        block_ = {header, in_.Position()};
        if (keeping_ && produced_ >= keepUntil_) Stop();
        open_ = keeping_;
    }
    // The whole block from its header, taken over.
    ResumePoint BlockStart() const { return {produced_, block_.header, block_.header, block_.header}; }
    // A symbol starting at the content so far.
    [[gnu::always_inline]] void Kept(Symbol s) {
        if (!keeping_) return;
        if (produced_ >= keepUntil_) {
            Stop();
            return;
        }
        out_.symbols.push_back(s);
    }
    // The symbols so far end the last block kept, whether it ended or not.
    void Stop() {
        keeping_ = false;
        if (open_) out_.blockEnds.push_back(out_.symbols.size());
        open_ = false;
    }

    struct Bits {
        std::uint64_t header = 0, symbols = 0;
    };

    BitReader in_;
    LiteralDecoder literals_;
    DistanceDecoder distances_;
    unsigned char* content_;
    std::size_t room_;
    std::size_t produced_ = 0;
    SymbolStream& out_;
    std::size_t keepUntil_;
    bool keeping_;
    bool open_ = false;  // a block being kept
    Bits block_;
    bool tracking_ = false;
    std::size_t from_ = 0, until_ = 0;
    std::optional<ResumePoint> candidate_;
};

void Clear(SymbolStream& out, std::size_t kept) {
    out.symbols.clear();
    out.blockEnds.clear();
    out.symbols.reserve(kept / 3 + 16);  // XML averages more than 3 bytes a symbol
}

}  // namespace

bool DecodeSymbols(const unsigned char* data, std::size_t n, unsigned char* content, std::size_t size,
                   SymbolStream& out) {
    Clear(out, size);
    BlockDecoder decoder(data, n, content, size, out, SIZE_MAX);
    for (;;) {
        const auto step = decoder.Next();
        if (step == BlockDecoder::Step::kFailed) return false;
        if (step == BlockDecoder::Step::kLast) break;
    }
    // The stream must end in its last byte, having given exactly `size` bytes.
    return decoder.Produced() == size && (decoder.Position() + 7) / 8 == n;
}

ResumeSearch FindResume(const unsigned char* data, std::size_t n, std::size_t changeEnd) {
    SymbolStream none;
    BlockDecoder decoder(data, n, nullptr, SIZE_MAX, none, 0);
    decoder.Track(changeEnd);
    ResumeSearch result;
    for (;;) {
        const auto step = decoder.Next();
        // Failing, or stopping, past the end of the data may only mean that more of it is needed.
        if (decoder.Overrun()) {
            result.outcome = ResumeSearch::kNeedMore;
            return result;
        }
        if (step == BlockDecoder::Step::kFailed) return result;
        if (step == BlockDecoder::Step::kStopped || step == BlockDecoder::Step::kLast) break;
    }
    result.outcome = decoder.Candidate() ? ResumeSearch::kFound : ResumeSearch::kNone;
    if (decoder.Candidate()) result.point = *decoder.Candidate();
    return result;
}

HeadDecode DecodeHead(const unsigned char* data, std::size_t n, std::size_t head, std::size_t probe,
                      unsigned char* content, std::size_t room, SymbolStream& out) {
    Clear(out, head);
    BlockDecoder decoder(data, n, content, room, out, head);
    HeadDecode result;
    // Failing past the end of the data may only mean that more of it is needed.
    const auto failed = [&]() {
        result.outcome = decoder.Overrun() ? HeadDecode::kNeedMore : HeadDecode::kFailed;
        return result;
    };
    // A probe that reaches the room's end goes on to the stream's end, which must come there.
    const std::size_t stopAt = probe < room - std::min(room, head) ? head + probe : SIZE_MAX;
    for (;;) {
        const auto step = decoder.Next(stopAt);
        if (step == BlockDecoder::Step::kFailed) return failed();
        if (step == BlockDecoder::Step::kStopped) break;
        if (step == BlockDecoder::Step::kLast) {
            if (decoder.Keeping()) {
                // The stream ended before the head did.
                result.outcome = HeadDecode::kNoHead;
                return result;
            }
            result.ended = true;
            result.endBit = decoder.Position();
            break;
        }
    }
    // Zeros read past the end of the data may still have decoded as content.
    if (decoder.Overrun()) return failed();
    result.headLength = 0;
    for (const Symbol s : out.symbols) result.headLength += Span(s);
    result.produced = decoder.Produced();
    result.outcome = HeadDecode::kDone;
    return result;
}

}  // namespace engine::zip::detail
