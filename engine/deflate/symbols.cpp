#include "engine/deflate/symbols.h"

#include <cstdint>

#include "engine/deflate/reader.h"

namespace engine::deflate {

using namespace detail;

namespace {

// Decodes block by block into `content` (room for `room` bytes; none: the
// content is only counted), keeping the symbols that start before
// `keepUntil`.
class BlockDecoder {
public:
    BlockDecoder(const unsigned char* data, std::size_t n, unsigned char* content, std::size_t room, SymbolStream& out,
                 std::size_t keepUntil)
        : in_(data, n), content_(content), room_(room), out_(out), keepUntil_(keepUntil), keeping_(keepUntil > 0) {}

    enum class Step { kBlock, kLast, kStopped, kFailed };

    // The next block, or as much of it as gives `stopAt` bytes of content in
    // all (kStopped: mid-block, only once no longer keeping symbols).
    Step Next(std::size_t stopAt = SIZE_MAX) {
        const bool last = in_.Take(1) != 0;
        const std::uint32_t type = in_.Take(2);
        if (type == 0) {
            in_.AlignToByte();
            const std::uint32_t length = in_.Take(16);
            if ((in_.Take(16) ^ 0xFFFFu) != length || length > room_ - produced_) return Step::kFailed;
            StartBlock();
            for (std::uint32_t i = 0; i < length; ++i) {
                const auto byte = static_cast<unsigned char>(in_.Take(8));
                Kept(Literal(byte));
                if (content_) content_[produced_] = byte;
                ++produced_;
            }
        } else {
            if (type == 3 || !(type == 1 ? FixedCodes(literals_, distances_) : DynamicCodes(in_, literals_, distances_)))
                return Step::kFailed;
            StartBlock();
            for (;;) {
                if (produced_ >= stopAt && !keeping_) return Step::kStopped;
                // 15 + 5 + 15 + 13 bits at most per symbol: one fill.
                in_.Fill();
                const std::uint32_t e = literals_.Next(in_);
                if (!(e & entry::kKinds)) {
                    if (produced_ == room_) return Step::kFailed;
                    const auto byte = static_cast<unsigned char>(entry::Value(e));
                    Kept(Literal(byte));
                    if (content_) content_[produced_] = byte;
                    ++produced_;
                    continue;
                }
                if (e & entry::kEnd) break;
                if (e & entry::kInvalid) return Step::kFailed;
                const unsigned length = entry::Value(e) + in_.TakeFilled(entry::Extra(e));
                const std::uint32_t d = distances_.Next(in_);
                if (d & entry::kInvalid) return Step::kFailed;
                const unsigned distance = entry::Value(d) + in_.TakeFilled(entry::Extra(d));
                if (distance > produced_ || length > room_ - produced_) return Step::kFailed;
                Kept(Copy(length, distance));
                if (content_) CopyEarlier(content_ + produced_, distance, length);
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
    void StartBlock() {
        if (keeping_ && produced_ >= keepUntil_) Stop();
        open_ = keeping_;
    }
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

}  // namespace engine::deflate
