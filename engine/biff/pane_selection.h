#pragma once
// PANE (split or frozen panes, the active pane) and SELECTION (one pane's
// active cell and selected ranges).
#include <string>

#include "engine/model/workbook_views.h"

namespace engine::biff {

struct PaneRecord {
    double x = 0, y = 0;  // columns/rows when frozen, else twips
    model::CellRef topLeft;  // of the bottom-right pane
    model::Pane active = model::Pane::TopLeft;
};

PaneRecord ReadPane(const std::string& payload);
// The payload with these fields written (reserved byte kept); a new one
// when `payload` is empty.
std::string WritePane(const std::string& payload, const PaneRecord& pane);

// The selection; ranges empty when they run past the record (continued).
model::Selection ReadSelection(const std::string& payload);
std::string SelectionPayload(const model::Selection& selection);

// A 0-based row/column of the file, checked against the format's limits.
std::uint16_t StoredRow(int row);
std::uint16_t StoredColumn(int column);

}  // namespace engine::biff
