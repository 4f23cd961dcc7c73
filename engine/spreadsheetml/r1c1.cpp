/*
 * Converts selections between absolute R1C1 text and lists of cell ranges. Parsing splits at
 * commas, then at the colon, then reads row and column numbers; one bad piece rejects the whole
 * text. Formatting goes the other way and shortens ranges that span the full width or height to
 * rows or columns.
 */
#include "engine/spreadsheetml/r1c1.h"

namespace engine::spreadsheetml {

namespace {

// Reads "<letter><digits>" at `at`; 0 when absent, -1 when out of 1..max.
int Number(std::string_view text, std::size_t& at, char letter, int max) {
    if (at >= text.size() || text[at] != letter) return 0;
    std::size_t i = at + 1;
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so a long run of digits stops here before the value can
        // overflow.
        if (value > max) return -1;
        ++i;
    }
    // Refuses a letter without digits and a zero, such as "R" or "R0". `at` moves on success
    // alone.
    if (i == at + 1 || value < 1) return -1;
    at = i;
    return static_cast<int>(value);
}

struct Ref {
    int row = 0, column = 0;  // 0: not given (whole column / whole row)
};

std::optional<Ref> ParseRef(std::string_view text) {
    std::size_t at = 0;
    Ref ref;
    ref.row = Number(text, at, 'R', model::kMaxRow);
    ref.column = Number(text, at, 'C', model::kMaxColumn);
    // `at` must have reached the end: "C3R2" has no row at its start, reads column 3 and is
    // refused for the "R2" left over.
    if (ref.row < 0 || ref.column < 0 || at != text.size() || (ref.row == 0 && ref.column == 0)) return std::nullopt;
    return ref;
}

std::optional<model::CellRange> ParseRange(std::string_view text) {
    const std::size_t colon = text.find(':');
    const auto first = ParseRef(text.substr(0, colon));
    const auto last = colon == std::string_view::npos ? first : ParseRef(text.substr(colon + 1));
    if (!first || !last) return std::nullopt;
    // Both ends must be of one kind: cells, rows or columns.
    if ((first->row == 0) != (last->row == 0) || (first->column == 0) != (last->column == 0)) return std::nullopt;
    model::CellRange range;
    // A missing part is widened to the whole sheet: "R3" becomes row 3 from column 1 to
    // kMaxColumn.
    range.first = {first->column ? first->column : 1, first->row ? first->row : 1};
    range.last = {last->column ? last->column : model::kMaxColumn, last->row ? last->row : model::kMaxRow};
    return range;
}

std::string Cell(const model::CellRef& cell) {
    return "R" + std::to_string(cell.row) + "C" + std::to_string(cell.column);
}

std::string Span(char letter, int first, int last) {
    std::string text = letter + std::to_string(first);
    if (last != first) text += ":" + std::string(1, letter) + std::to_string(last);
    return text;
}

}  // namespace

std::optional<std::vector<model::CellRange>> ParseR1C1Ranges(std::string_view text) {
    std::vector<model::CellRange> ranges;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        // An empty text or a trailing comma leaves an empty piece, which ParseRef refuses.
        const auto range = ParseRange(text.substr(at, comma == std::string_view::npos ? comma : comma - at));
        if (!range) return std::nullopt;
        ranges.push_back(*range);
        if (comma == std::string_view::npos) return ranges;
        at = comma + 1;
    }
}

std::string FormatR1C1Ranges(const std::vector<model::CellRange>& ranges) {
    std::string text;
    for (const model::CellRange& r : ranges) {
        if (!text.empty()) text += ",";
        const bool wholeRows = r.first.column == 1 && r.last.column == model::kMaxColumn;
        const bool wholeColumns = r.first.row == 1 && r.last.row == model::kMaxRow;
        // Rows are tested first, so a range covering the whole sheet is written as rows.
        if (wholeRows)
            text += Span('R', r.first.row, r.last.row);
        else if (wholeColumns)
            text += Span('C', r.first.column, r.last.column);
        else
            text += r.first == r.last ? Cell(r.first) : Cell(r.first) + ":" + Cell(r.last);
    }
    return text;
}

}  // namespace engine::spreadsheetml
