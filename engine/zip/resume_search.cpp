#include "engine/zip/resume_search.h"

#include "engine/zip/deflate_reader.h"

namespace engine::zip::detail {

// One pass over the symbols, their content only counted: at the size of a
// sheet part, nearly all of it lies within the reach searched, so this loop
// is the search's whole cost.
ResumeSearch FindResume(const unsigned char* data, std::size_t n, std::size_t changeEnd) {
    BitReader in(data, n);
    LiteralDecoder literals;
    DistanceDecoder distances;
    const std::size_t until = changeEnd + kCopyReach;
    std::size_t produced = 0;
    ResumeSearch result;
    bool found = false;  // result.point holds the latest candidate
    // Failing, or stopping, past the end of the data may only mean that more of it is needed.
    const auto end = [&](ResumeSearch::Outcome outcome) {
        result.outcome = in.Overrun() ? ResumeSearch::kNeedMore : outcome;
        return result;
    };
    const auto stop = [&]() { return end(found ? ResumeSearch::kFound : ResumeSearch::kNone); };

    for (bool last = false; !last;) {
        const std::uint64_t header = in.Position();
        last = in.Take(1) != 0;
        const std::uint32_t type = in.Take(2);
        // The whole block from its header, taken over.
        const auto blockStart = [&]() {
            if (!found) result.point = {produced, header, header, header};
            found = true;
        };
        if (type == 0) {
            in.AlignToByte();
            const std::uint32_t length = in.Take(16);
            if ((in.Take(16) ^ 0xFFFFu) != length) return end(ResumeSearch::kFailed);
            // Its bytes are no symbols: taken over only from the block's start.
            if (produced >= changeEnd) {
                blockStart();
                if (produced >= until) return stop();
            }
            in.SkipBytes(length);
            produced += length;
        } else {
            if (type == 3 || !(type == 1 ? FixedCodes(literals, distances) : DynamicCodes(in, literals, distances)))
                return end(ResumeSearch::kFailed);
            const std::uint64_t symbolsStart = in.Position();
            for (bool first = true;; first = false) {
                in.Refill();
                const int available = in.Available();
                // This symbol as the point: where its bits start, or its block's start.
                const auto here = [&]() {
                    if (first) return blockStart();
                    if (!found) result.point = {produced, header, symbolsStart, in.PositionAt(available)};
                    found = true;
                };
                const std::uint32_t e = literals.Next(in);
                if (!(e & entry::kKinds)) {
                    if (produced >= changeEnd) {
                        here();
                        if (produced >= until) return stop();
                    }
                    ++produced;
                    continue;
                }
                if (e & entry::kEnd) break;
                if (e & entry::kInvalid) return end(ResumeSearch::kFailed);
                const unsigned length = entry::Value(e) + in.TakeFilled(entry::Extra(e));
                const std::uint32_t d = distances.Next(in);
                if (d & entry::kInvalid) return end(ResumeSearch::kFailed);
                const unsigned distance = entry::Value(d) + in.TakeFilled(entry::Extra(d));
                if (distance > produced) return end(ResumeSearch::kFailed);
                if (produced >= changeEnd) {
                    if (produced >= until) {
                        here();
                        return stop();
                    }
                    // A copy from before the change's end: its distance changes with the change.
                    if (produced - distance < changeEnd) {
                        found = false;
                    } else {
                        here();
                    }
                }
                produced += length;
            }
        }
        if (in.Overrun()) return end(ResumeSearch::kFailed);
    }
    return stop();
}

}  // namespace engine::zip::detail
