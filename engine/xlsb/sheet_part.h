#pragma once
// A sheet part's views block: BrtBeginWsViews with each BrtBeginWsView, its
// BrtPane and BrtSel records (BrtBeginCsViews / BrtBeginCsView for a chart
// sheet). Only the beginning of the part is read: up to the end of the
// views block, or to the first record that must follow it when there is none.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/xlsb/record.h"
#include "engine/xlsb/record_stream.h"

namespace engine::xlsb {

struct ViewRecords {
    Record begin;  // BrtBeginWsView or BrtBeginCsView
    std::uint32_t window = 0;  // iWbkView
    std::optional<Record> pane;
    std::vector<Record> selections;
    std::uint64_t selectionInsertAt = 0;  // after the last pane/selection, else after begin
};

struct SheetPart {
    std::string name;  // part name in the package
    model::SheetKind kind = model::SheetKind::Worksheet;
    bool chartViews = false;  // the views are BrtBeginCsView records
    std::string text;         // the part's beginning as read

    bool hasViews = false;
    std::uint64_t viewsEnd = 0;  // start of BrtEndWsViews / BrtEndCsViews
    std::uint64_t insertAt = 0;  // where a missing views block goes
    std::vector<ViewRecords> views;

    std::string_view Payload(const Record& r) const { return std::string_view(text).substr(r.PayloadOffset(), r.size); }
    // The first view of each window, by window index (nullopt where none).
    std::vector<std::optional<std::size_t>> ViewsByWindow(std::size_t windows) const;
};

// No more than this much of a sheet part is read before its views end.
inline constexpr std::size_t kMaxSheetPrefix = 16u << 20;

// Raises xlsb::Error for a malformed beginning or views block.
SheetPart ReadSheetPart(RecordStream& stream, std::string name, model::SheetKind kind);

}  // namespace engine::xlsb
