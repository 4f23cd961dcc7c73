/*
 * Translates pane and selection payloads to and from the model. Cells are 0-based in the file and
 * 1-based in the model, so Cell adds one on reading, and StoredRow and StoredColumn take it off
 * after a range check. Reading maps undefined pane numbers to the upper-left pane, while writing
 * raises Error for a split or cell the format cannot hold.
 */
#include "engine/biff/pane_selection.h"

#include <cmath>

#include "engine/biff/checked_fields.h"

namespace engine::biff {

namespace {

constexpr int kRows = 65536, kColumns = 256;  // Excel 97-2003 sheets

model::Pane PaneOf(std::uint8_t pnn) {
    // Only 0-3 are defined; Excel shows anything else in the upper-left pane.
    return pnn <= 3 ? static_cast<model::Pane>(pnn) : model::Pane::TopLeft;
}

model::CellRef Cell(std::uint16_t row, std::uint16_t column) { return {column + 1, row + 1}; }

std::uint16_t Split(double value) {
    // The negated test also refuses NaN, for which both comparisons are false. Accepted values are
    // rounded: 12.5 becomes 13.
    if (!(value >= 0 && value <= 0xFFFF)) throw Error("ウィンドウ枠の位置を保存できません");
    return static_cast<std::uint16_t>(std::lround(value));
}

}  // namespace

std::uint16_t StoredRow(int row) {
    if (row < 1 || row > kRows) throw Error("行 " + std::to_string(row) + " はこの形式に保存できません");
    return static_cast<std::uint16_t>(row - 1);
}

std::uint16_t StoredColumn(int column) {
    if (column < 1 || column > kColumns) throw Error("列 " + std::to_string(column) + " はこの形式に保存できません");
    return static_cast<std::uint16_t>(column - 1);
}

PaneRecord ReadPane(const std::string& p) {
    return {static_cast<double>(GetU16(p, 0)), static_cast<double>(GetU16(p, 2)), Cell(GetU16(p, 4), GetU16(p, 6)),
            PaneOf(GetU8(p, 8))};
}

std::string WritePane(const std::string& payload, const PaneRecord& pane) {
    // An existing payload needs at least 9 bytes, or the at() calls below throw.
    std::string out = payload.empty() ? std::string(10, '\0') : payload;
    PutU16(out, 0, Split(pane.x));
    PutU16(out, 2, Split(pane.y));
    PutU16(out, 4, StoredRow(pane.topLeft.row));
    PutU16(out, 6, StoredColumn(pane.topLeft.column));
    out.at(8) = static_cast<char>(pane.active);
    return out;
}

model::Selection ReadSelection(const std::string& p) {
    model::Selection s;
    s.pane = PaneOf(GetU8(p, 0));
    s.activeCell = Cell(GetU16(p, 1), GetU16(p, 3));
    s.activeRange = GetU16(p, 5);
    const std::size_t count = GetU16(p, 7);
    s.ranges.clear();
    // Each range takes 6 bytes after the 9-byte head, so 2 ranges need 21. On this return
    // activeRange keeps its stored number; SelectionPayload turns it into 0 if ranges is still
    // empty.
    if (9 + 6 * count > p.size()) return s;  // continued: more than the model holds
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 9 + 6 * i;
        // The record holds both rows before both columns, and these columns are single bytes.
        s.ranges.push_back({Cell(GetU16(p, at), GetU8(p, at + 4)), Cell(GetU16(p, at + 2), GetU8(p, at + 5))});
    }
    return s;
}

std::string SelectionPayload(const model::Selection& s) {
    std::vector<model::CellRange> ranges = s.ranges;
    if (ranges.empty()) ranges.push_back({s.activeCell, s.activeCell});
    std::size_t activeRange = s.activeRange < ranges.size() ? s.activeRange : 0;
    // 1369 ranges take 8223 bytes and fit one record; 1370 would take 8229.
    if ((9 + 6 * ranges.size()) > 8224) throw Error("選択範囲が大きすぎて保存できません");
    std::string p;
    p.push_back(static_cast<char>(s.pane));
    AppendU16(p, StoredRow(s.activeCell.row));
    AppendU16(p, StoredColumn(s.activeCell.column));
    AppendU16(p, static_cast<std::uint16_t>(activeRange));
    AppendU16(p, static_cast<std::uint16_t>(ranges.size()));
    for (const model::CellRange& r : ranges) {
        AppendU16(p, StoredRow(r.first.row));
        AppendU16(p, StoredRow(r.last.row));
        // StoredColumn gives at most 255, so one byte holds it.
        p.push_back(static_cast<char>(StoredColumn(r.first.column)));
        p.push_back(static_cast<char>(StoredColumn(r.last.column)));
    }
    return p;
}

}  // namespace engine::biff
