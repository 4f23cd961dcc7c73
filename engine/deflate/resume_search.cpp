#include "engine/deflate/resume_search.h"

#include <algorithm>
#include <cstring>

#include "engine/deflate/reader.h"

namespace engine::deflate {

using namespace detail;

namespace {

// The latest symbol or block start after which no copy has reached back
// before the change's end.
struct Candidate {
    bool found = false;
    ResumePoint point;
};

// A whole block taken over, from its header.
ResumePoint BlockStart(std::size_t at, std::uint64_t header) { return {at, header, header, header}; }

enum class Scanned { kEnd, kStopped, kFailed };

// Past the reach the point no longer moves: the search stops there, or
// `probe` past the point where that is further. A probe that reaches the
// room's end goes on to the stream's end, which must come there.
struct StopRule {
    std::size_t probe = 0;
    std::size_t room = SIZE_MAX;
    bool Done(std::size_t produced, std::size_t at) const {
        return produced - at >= probe && (probe == 0 || probe < room - std::min(room, at));
    }
};

// Keeps nothing: the search alone.
struct KeepNothing {
    bool Literal(std::size_t, unsigned char) { return true; }
    bool Copy(std::size_t, unsigned, unsigned) { return true; }
    bool Stored(std::size_t, const unsigned char*, std::size_t) { return true; }
    void BlockEnd() {}
};

// Keeps the content and the symbols decoded, within the room given.
struct KeepDecoded {
    unsigned char* content;
    std::size_t room;
    SymbolStream& out;

    bool Literal(std::size_t at, unsigned char byte) {
        if (at >= room) return false;
        content[at] = byte;
        out.symbols.push_back(deflate::Literal(byte));
        return true;
    }
    bool Copy(std::size_t at, unsigned length, unsigned distance) {
        if (length > room - at) return false;
        CopyEarlier(content + at, distance, length);
        out.symbols.push_back(deflate::Copy(length, distance));
        return true;
    }
    bool Stored(std::size_t at, const unsigned char* bytes, std::size_t length) {
        if (length > room - at) return false;
        std::memcpy(content + at, bytes, length);
        for (std::size_t k = 0; k < length; ++k) out.symbols.push_back(deflate::Literal(bytes[k]));
        return true;
    }
    void BlockEnd() { out.blockEnds.push_back(out.symbols.size()); }

    // The symbols before content `at`, a symbol's start; the block they end
    // in cut short there. False where no symbol starts there.
    bool CutAt(std::size_t at) {
        std::size_t count = 0, content = 0;
        for (; content < at && count < out.symbols.size(); ++count) content += Span(out.symbols[count]);
        if (content != at) return false;
        out.symbols.resize(count);
        // Blocks that start at the point or later are none of the head's: those
        // past it, and empty ones at it (whose ends repeat the previous one).
        while (!out.blockEnds.empty() && out.blockEnds.back() > count) out.blockEnds.pop_back();
        while (out.blockEnds.size() > 1 && out.blockEnds[out.blockEnds.size() - 2] == count) out.blockEnds.pop_back();
        if (count > 0 && (out.blockEnds.empty() || out.blockEnds.back() != count)) out.blockEnds.push_back(count);
        if (count == 0) out.blockEnds.clear();
        return true;
    }
};

// The symbols of a Huffman-coded block, from its first: one pass, content
// only counted unless kept. This loop is the search's whole cost; it works
// on copies of the reader and counters, which stay in registers.
template <class Keep>
Scanned ScanSymbols(BitReader& reader, const LiteralDecoder& literals, const DistanceDecoder& distances,
                    std::uint64_t header, std::size_t changeEnd, std::size_t reach, StopRule rule,
                    std::size_t& producedSoFar, Candidate& candidate, Keep& keep) {
    BitReader in = reader;
    std::size_t produced = producedSoFar;
    Candidate c = candidate;
    const std::size_t until = changeEnd + reach;
    const std::uint64_t symbolsStart = in.Position();
    Scanned result = Scanned::kEnd;
    for (bool first = true;; first = false) {
        in.Refill();
        const int available = in.Available();
        const std::uint32_t e = literals.Next(in);
        const bool literal = !(e & entry::kKinds);
        unsigned length = 1;
        if (literal) {
            if (!keep.Literal(produced, static_cast<unsigned char>(entry::Value(e)))) {
                result = Scanned::kFailed;
                break;
            }
        } else {
            if (e & entry::kEnd) break;
            if (e & entry::kInvalid) {
                result = Scanned::kFailed;
                break;
            }
            length = entry::Value(e) + in.TakeFilled(entry::Extra(e));
            const std::uint32_t d = distances.Next(in);
            if (d & entry::kInvalid) {
                result = Scanned::kFailed;
                break;
            }
            const unsigned distance = entry::Value(d) + in.TakeFilled(entry::Extra(d));
            if (distance > produced || !keep.Copy(produced, length, distance)) {
                result = Scanned::kFailed;
                break;
            }
            // A copy from before the change's end: its distance changes with the change.
            if (produced >= changeEnd && produced < until && produced - distance < changeEnd) {
                c.found = false;
                produced += length;
                continue;
            }
        }
        if (produced >= changeEnd) {
            // This symbol as the point: where its bits start, or its block's start.
            if (!c.found) {
                c.found = true;
                c.point = first ? BlockStart(produced, header)
                                : ResumePoint{produced, header, symbolsStart, in.PositionAt(available)};
            }
            if (produced >= until && rule.Done(produced, c.point.at)) {
                result = Scanned::kStopped;
                break;
            }
        }
        produced += length;
    }
    reader = in;
    producedSoFar = produced;
    candidate = c;
    return result;
}

template <class Keep>
ResumeSearch Search(const unsigned char* data, std::size_t n, std::size_t changeEnd, std::size_t reach,
                    StopRule rule, Keep& keep) {
    BitReader in(data, n);
    LiteralDecoder literals;
    DistanceDecoder distances;
    std::size_t produced = 0;
    Candidate candidate;
    bool ended = false;
    // Failing, or stopping, past the end of the data may only mean that more of it is needed.
    const auto end = [&](ResumeSearch::Outcome outcome) {
        ResumeSearch result;
        result.outcome = in.Overrun() ? ResumeSearch::kNeedMore : outcome;
        result.point = candidate.point;
        result.produced = produced;
        result.ended = ended;
        if (ended) result.endBit = in.Position();
        return result;
    };
    const auto stop = [&]() { return end(candidate.found ? ResumeSearch::kFound : ResumeSearch::kNone); };

    for (bool last = false; !last;) {
        const std::uint64_t header = in.Position();
        last = in.Take(1) != 0;
        const std::uint32_t type = in.Take(2);
        if (type == 0) {
            in.AlignToByte();
            const std::uint32_t length = in.Take(16);
            if ((in.Take(16) ^ 0xFFFFu) != length) return end(ResumeSearch::kFailed);
            // Its bytes are no symbols: taken over only from the block's start.
            if (produced >= changeEnd) {
                if (!candidate.found) candidate = {true, BlockStart(produced, header)};
                if (produced >= changeEnd + reach && rule.Done(produced, candidate.point.at)) return stop();
            }
            const std::uint64_t at = in.Position() / 8;
            if (at + length <= n && !keep.Stored(produced, data + at, length)) return end(ResumeSearch::kFailed);
            in.SkipBytes(length);
            produced += length;
        } else {
            if (type == 3 || !(type == 1 ? FixedCodes(literals, distances) : DynamicCodes(in, literals, distances)))
                return end(ResumeSearch::kFailed);
            const Scanned scanned =
                ScanSymbols(in, literals, distances, header, changeEnd, reach, rule, produced, candidate, keep);
            if (scanned == Scanned::kFailed) return end(ResumeSearch::kFailed);
            if (scanned == Scanned::kStopped) return stop();
        }
        if (in.Overrun()) return end(ResumeSearch::kFailed);
        keep.BlockEnd();
    }
    ended = true;
    return stop();
}

}  // namespace

ResumeSearch FindResume(const unsigned char* data, std::size_t n, std::size_t changeEnd, std::size_t reach) {
    KeepNothing nothing;
    return Search(data, n, changeEnd, reach, StopRule{}, nothing);
}

ResumeSearch FindResumeKeeping(const unsigned char* data, std::size_t n, std::size_t changeEnd, std::size_t reach,
                               unsigned char* content, std::size_t room, SymbolStream& symbols, std::size_t probe) {
    symbols.symbols.clear();
    symbols.blockEnds.clear();
    symbols.symbols.reserve(std::min(room, changeEnd + reach) / 3 + 16);  // XML averages more than 3 bytes a symbol
    KeepDecoded keep{content, room, symbols};
    ResumeSearch result = Search(data, n, changeEnd, reach, StopRule{probe, room}, keep);
    if (result.outcome == ResumeSearch::kFound && !keep.CutAt(result.point.at)) result.outcome = ResumeSearch::kFailed;
    return result;
}

}  // namespace engine::deflate
