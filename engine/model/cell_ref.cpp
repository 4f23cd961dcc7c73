/*
 * Converts between A1-style text and one-based column and row numbers, for single cells and for
 * space-separated lists. Both cell parsers share one scan and differ in the limits they pass to
 * it. The list parser uses the sheet-bounded one, so one cell outside the sheet rejects the whole
 * list. Formatting writes no dollar signs: "$B$7" comes back as "B7".
 */
#include "engine/model/cell_ref.h"

namespace engine::model {

namespace {

std::optional<CellRef> Parse(std::string_view text, int maxColumn, int maxRow, int minRow) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    long column = 0;
    const std::size_t letters = i;
    for (; i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')); ++i) {
        // Letters count from A = 1 with no zero digit, so "AB" is 1 * 26 + 2 = 28; setting bit
        // 0x20 folds upper case to lower.
        column = column * 26 + ((text[i] | 0x20) - 'a' + 1);
        // Checked after each letter, so long input stops before the sum can overflow.
        if (column > maxColumn) return std::nullopt;
    }
    if (i == letters) return std::nullopt;
    if (i < text.size() && text[i] == '$') ++i;
    long row = 0;
    const std::size_t digits = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        row = row * 10 + (text[i] - '0');
        if (row > maxRow) return std::nullopt;
    }
    if (i == digits || i != text.size() || row < minRow) return std::nullopt;
    return CellRef{static_cast<int>(column), static_cast<int>(row)};
}

}  // namespace

std::optional<CellRef> ParseCellRef(std::string_view text) { return Parse(text, kMaxColumn, kMaxRow, 1); }

std::optional<CellRef> ParseStoredCellRef(std::string_view text) {
    return Parse(text, kStoredCellLimit, kStoredCellLimit, 0);
}

std::string FormatCellRef(const CellRef& ref) {
    std::string letters;
    // Taking 1 off first makes up for the missing zero: 28 gives 'B', then 27 / 26 = 1 gives 'A'.
    for (int c = ref.column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(ref.row);
}

}  // namespace engine::model

namespace engine::model {

std::optional<std::vector<CellRange>> ParseRanges(std::string_view text) {
    std::vector<CellRange> ranges;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(at, end - at);
        const std::size_t colon = item.find(':');
        // Without a colon the count is npos, which takes the whole item.
        const auto first = ParseCellRef(item.substr(0, colon));
        const auto last = colon == std::string_view::npos ? first : ParseCellRef(item.substr(colon + 1));
        if (!first || !last) return std::nullopt;
        ranges.push_back({*first, *last});
        at = end;
    }
    if (ranges.empty()) return std::nullopt;
    return ranges;
}

std::string FormatRanges(const std::vector<CellRange>& ranges) {
    std::string text;
    for (const CellRange& r : ranges) {
        if (!text.empty()) text += ' ';
        text += FormatCellRef(r.first);
        if (r.last != r.first) text += ":" + FormatCellRef(r.last);
    }
    return text;
}

}  // namespace engine::model
