#include "engine/deflate/symbol_edit.h"

#include <algorithm>

namespace engine::deflate {

namespace {

constexpr std::size_t kMinCopy = 3;
constexpr std::size_t kMaxDistance = 32768;

class Emitter {
public:
    Emitter(SymbolStream& out, const unsigned char* old) : out_(out), old_(old) {}

    // Old bytes [at, at + length) given as a copy from `distance` back in the
    // new content, or as literals where that is too short or out of reach.
    void CopyOrLiterals(std::size_t at, std::size_t length, std::size_t distance) {
        if (length >= kMinCopy && distance >= 1 && distance <= kMaxDistance) {
            out_.symbols.push_back(Copy(static_cast<unsigned>(length), static_cast<unsigned>(distance)));
            return;
        }
        Literals(old_ + at, length);
    }
    void Literals(const unsigned char* bytes, std::size_t length) {
        for (std::size_t k = 0; k < length; ++k) out_.symbols.push_back(Literal(bytes[k]));
    }
    void Keep(Symbol s) { out_.symbols.push_back(s); }

private:
    SymbolStream& out_;
    const unsigned char* old_;
};

}  // namespace

ContentChange NarrowChange(std::string_view oldRange, std::string_view newRange, std::size_t offset) {
    std::size_t begin = 0;
    const std::size_t shorter = std::min(oldRange.size(), newRange.size());
    while (begin < shorter && oldRange[begin] == newRange[begin]) ++begin;
    std::size_t end = 0;
    while (end < shorter - begin && oldRange[oldRange.size() - 1 - end] == newRange[newRange.size() - 1 - end]) ++end;
    return {offset + begin, offset + oldRange.size() - end, newRange.substr(begin, newRange.size() - begin - end)};
}

SymbolStream EditSymbols(const SymbolStream& original, const unsigned char* old, const ContentChange& change) {
    const std::size_t from = change.from, to = change.to;
    // New position = old position + grown, for old positions from `to` on.
    const std::ptrdiff_t grown =
        static_cast<std::ptrdiff_t>(change.inserted.size()) - static_cast<std::ptrdiff_t>(to - from);
    SymbolStream out;
    out.symbols.reserve(original.symbols.size() + change.inserted.size() + 16);
    out.blockEnds.reserve(original.blockEnds.size());
    Emitter emit(out, old);
    bool inserted = false;
    const auto insert = [&]() {
        emit.Literals(reinterpret_cast<const unsigned char*>(change.inserted.data()), change.inserted.size());
        inserted = true;
    };

    std::size_t at = 0;  // old position of the symbol in hand
    std::size_t next = 0;
    for (std::size_t block = 0; block < original.blockEnds.size(); ++block) {
        const std::size_t blockEnd = original.blockEnds[block];
        for (; next < blockEnd; ++next) {
            if (inserted && at >= to + kMaxDistance) {
                // Out of every copy's reach from here on: the rest is as it was.
                const std::size_t base = out.symbols.size();
                out.symbols.insert(out.symbols.end(), original.symbols.begin() + static_cast<std::ptrdiff_t>(next),
                                   original.symbols.end());
                for (std::size_t b = block; b < original.blockEnds.size(); ++b)
                    out.blockEnds.push_back(original.blockEnds[b] - next + base);
                return out;
            }
            const Symbol s = original.symbols[next];
            const std::size_t end = at + Span(s);
            if (end <= from) {
                emit.Keep(s);  // wholly before the change, and so is its source
                at = end;
                continue;
            }
            if (at < from) {
                // A copy reaching into the change: its bytes before it stay as they were.
                emit.CopyOrLiterals(at, from - at, s.distance);
            }
            if (!inserted) insert();
            if (at >= to && (!s.distance || at - s.distance >= to)) {
                emit.Keep(s);  // after the change, and so is its source
                at = end;
                continue;
            }
            // A copy's bytes after the change, in runs by where their source lies.
            for (std::size_t y = std::max(at, to); s.distance && y < end;) {
                const std::size_t source = y - s.distance;
                std::size_t runEnd = end;
                if (source < from) {
                    runEnd = std::min(end, from + s.distance);
                    emit.CopyOrLiterals(y, runEnd - y, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(s.distance) + grown));
                } else if (source < to) {
                    runEnd = std::min(end, to + s.distance);
                    emit.Literals(old + y, runEnd - y);
                } else {
                    emit.CopyOrLiterals(y, runEnd - y, s.distance);
                }
                y = runEnd;
            }
            at = end;
        }
        // A change at the very end of a block (or of the content) goes in that block.
        if (!inserted && at >= from) insert();
        out.blockEnds.push_back(out.symbols.size());
    }
    return out;
}

}  // namespace engine::deflate
