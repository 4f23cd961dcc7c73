/*
 * Turns Japanese messages into English through the table Entries() returns. Translate works on
 * finished text: it looks for an exact key, then splits lines, then fits patterns and puts the
 * captured values into the English wording; text that matches nothing comes back unchanged. Format
 * instead picks the wording first and fills in the arguments. The cached patterns point into the
 * entries, which must therefore outlive them.
 */
#include "language/catalogue.h"

#include <algorithm>
#include <optional>

namespace language {

namespace {

// A key cut into its literal pieces and placeholders: "シート「%1」の: %2"
// is {"シート「", 1, "」の: ", 2, ""}; pieces[i] stands before slots[i].
struct Pattern {
    // There is one more piece than slots, with empty pieces where a placeholder starts or ends the
    // key or two touch, so Fit can read pieces[k + 1] for each slot.
    std::vector<std::string_view> pieces;
    std::vector<int> slots;
    std::size_t literalSize = 0;
    const Entry* entry = nullptr;
};

// "%12" is slot 1 followed by a literal 2, and "%0" is plain text: slots run from 1 to 9, so ten
// values are enough.
bool IsPlaceholderAt(std::string_view text, std::size_t i) {
    return text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
}

Pattern Cut(const Entry& entry) {
    Pattern p;
    p.entry = &entry;
    const std::string_view key = entry.japanese;
    std::size_t start = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (!IsPlaceholderAt(key, i)) continue;
        p.pieces.push_back(key.substr(start, i - start));
        p.slots.push_back(key[i + 1] - '0');
        start = i + 2;
        ++i;
    }
    p.pieces.push_back(key.substr(start));
    for (std::string_view piece : p.pieces) p.literalSize += piece.size();
    return p;
}

// The patterns with placeholders, the most literal text first, so that
// "ファイルが壊れています（%1）" is tried before a pattern that says less.
const std::vector<Pattern>& Patterns() {
    static const std::vector<Pattern> patterns = [] {
        std::vector<Pattern> out;
        for (const Entry& e : Entries()) {
            Pattern p = Cut(e);
            if (!p.slots.empty()) out.push_back(std::move(p));
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Pattern& a, const Pattern& b) { return a.literalSize > b.literalSize; });
        return out;
    }();
    return patterns;
}

// Fills `values` (by slot) when `text` fits the pattern from piece `k` on at
// `at`. Each placeholder takes the shortest text after which the rest still
// fits; the last one takes what is left before the final piece.
bool Fit(const Pattern& p, std::string_view text, std::size_t k, std::size_t at, std::vector<std::string_view>& values) {
    const std::string_view piece = p.pieces[k];
    if (text.substr(at, piece.size()) != piece) return false;
    at += piece.size();
    if (k == p.slots.size()) return at == text.size();
    const std::string_view next = p.pieces[k + 1];
    if (k + 1 == p.slots.size()) {
        // The length test keeps the final piece from overlapping text already matched. With key
        // "a%1a" and text "a", at is 1 and nothing is left, yet the suffix alone would match and
        // the length below would wrap around.
        if (text.size() - at < next.size() || text.substr(text.size() - next.size()) != next) return false;
        values[p.slots[k]] = text.substr(at, text.size() - next.size() - at);
        return true;
    }
    // With key "%1: %2." and text "a: b: c.", slot 1 first ends at the first ": " and gets "a";
    // the recursion matches that ": " again and slot 2 gets "b: c". Had the rest not fitted, the
    // next ": " would be tried.
    for (std::size_t end = text.find(next, at); end != std::string_view::npos; end = text.find(next, end + 1)) {
        values[p.slots[k]] = text.substr(at, end - at);
        if (Fit(p, text, k + 1, end, values)) return true;
    }
    return false;
}

std::optional<std::string_view> Exact(std::string_view text) {
    for (const Entry& e : Entries())
        if (e.japanese == text) return e.english;
    return std::nullopt;
}

// Inserted values are not scanned again, so a "%1" inside one stays as text.
std::string Fill(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (IsPlaceholderAt(pattern, i)) {
            const std::size_t slot = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (slot < values.size()) out += values[slot];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string English(std::string_view text, int depth) {
    if (const auto exact = Exact(text)) return std::string(*exact);
    // Splitting comes after the exact lookup, so a key spanning several lines can still match
    // whole. Patterns see single lines only.
    if (text.find('\n') != std::string_view::npos) {
        std::string out;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
            const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
            out += line.substr(0, indent);
            out += English(line.substr(indent), depth);
            if (end == std::string_view::npos) break;
            out += '\n';
            start = end + 1;
        }
        return out;
    }
    // Reasons nest a few levels deep at most ("ブック…: シート…: レコード…").
    if (depth > 6) return std::string(text);
    for (const Pattern& p : Patterns()) {
        // Fresh for each pattern, since a failed Fit can leave values behind.
        std::vector<std::string_view> found(10);
        if (!Fit(p, text, 0, 0, found)) continue;
        std::vector<std::string> values(10);
        for (int slot : p.slots) {
            // With nested "2", slot 2 is translated as a message of its own, while slot 1 is
            // copied even if it equals a key.
            const bool nested = p.entry->nested.find(static_cast<char>('0' + slot)) != std::string_view::npos;
            values[slot] = nested ? English(found[slot], depth + 1) : std::string(found[slot]);
        }
        return Fill(p.entry->english, values);
    }
    return std::string(text);
}

}  // namespace

std::string Translate(Language language, std::string_view text) {
    if (language == Language::Japanese) return std::string(text);
    return English(text, 0);
}

std::string Format(Language language, std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string_view chosen = pattern;
    if (language == Language::English)
        if (const auto exact = Exact(pattern)) chosen = *exact;
    std::vector<std::string> values(10);
    // The first argument goes to %1, leaving index 0 empty. Arguments past the ninth are ignored,
    // and missing ones fill in as nothing.
    for (std::size_t i = 0; i < arguments.size() && i + 1 < values.size(); ++i) values[i + 1] = arguments[i];
    return Fill(chosen, values);
}

// Sorted with repeats kept, so word order does not matter: "%2 of %1" gives 1, 2.
std::vector<int> Placeholders(std::string_view text) {
    std::vector<int> out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsPlaceholderAt(text, i)) out.push_back(text[++i] - '0');
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace language
