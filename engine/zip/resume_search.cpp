#include "engine/zip/resume_search.h"

#include "engine/zip/deflate_reader.h"

namespace engine::zip::detail {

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

// The symbols of a Huffman-coded block, from its first: one pass, content
// only counted. This loop is the search's whole cost; it works on copies of
// the reader and counters, which stay in registers.
Scanned ScanSymbols(BitReader& reader, const LiteralDecoder& literals, const DistanceDecoder& distances,
                    std::uint64_t header, std::size_t changeEnd, std::size_t reach, std::size_t& producedSoFar,
                    Candidate& candidate) {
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
        if (!literal) {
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
            if (distance > produced) {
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
            if (produced >= until) {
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

}  // namespace

ResumeSearch FindResume(const unsigned char* data, std::size_t n, std::size_t changeEnd, std::size_t reach) {
    BitReader in(data, n);
    LiteralDecoder literals;
    DistanceDecoder distances;
    std::size_t produced = 0;
    Candidate candidate;
    // Failing, or stopping, past the end of the data may only mean that more of it is needed.
    const auto end = [&](ResumeSearch::Outcome outcome) {
        ResumeSearch result;
        result.outcome = in.Overrun() ? ResumeSearch::kNeedMore : outcome;
        result.point = candidate.point;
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
                if (produced >= changeEnd + reach) return stop();
            }
            in.SkipBytes(length);
            produced += length;
        } else {
            if (type == 3 || !(type == 1 ? FixedCodes(literals, distances) : DynamicCodes(in, literals, distances)))
                return end(ResumeSearch::kFailed);
            const Scanned scanned = ScanSymbols(in, literals, distances, header, changeEnd, reach, produced, candidate);
            if (scanned == Scanned::kFailed) return end(ResumeSearch::kFailed);
            if (scanned == Scanned::kStopped) return stop();
        }
        if (in.Overrun()) return end(ResumeSearch::kFailed);
    }
    return stop();
}

}  // namespace engine::zip::detail
