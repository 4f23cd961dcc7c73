/*
 * Parses the beginning of a sheet part into a map of where its view records lie, so that edits can
 * later be placed by offset. ReadSheetPart checks the first record, skips alternate content and
 * hands a views block to ReadViewsBlock. The text is taken from the stream last; the records found
 * on the way stay valid because they hold offsets, not pointers.
 */
#include "engine/xlsb/sheet_part.h"

#include "engine/little_endian.h"
#include "engine/xlsb/error.h"
#include "engine/xlsb/record_types.h"
#include "engine/xlsb/view_records.h"

namespace engine::xlsb {

namespace {

struct BlockTypes {
    std::uint32_t beginBlock, endBlock, beginView, endView;
};
constexpr BlockTypes kWorksheet{rt::kBeginWsViews, rt::kEndWsViews, rt::kBeginWsView, rt::kEndWsView};
constexpr BlockTypes kChart{rt::kBeginCsViews, rt::kEndCsViews, rt::kBeginCsView, rt::kEndCsView};

// Records that may come before the views block: after the last of them a
// missing block is inserted.
bool PrecedesViews(std::uint32_t type) {
    return type == rt::kBeginSheet || type == rt::kWsProp || type == rt::kWsDim || type == rt::kCsProp;
}

// Expects the block's begin record to be consumed already. `view` is set between a view's begin
// and end records and null elsewhere, which is how unbalanced records are noticed.
void ReadViewsBlock(RecordStream& stream, SheetPart& part, const BlockTypes& types) {
    ViewRecords* view = nullptr;
    while (const auto r = stream.Next()) {
        const std::string_view p = stream.Payload(*r);
        if (r->type == types.endBlock) {
            if (view) throw Error("ビューの終わりがありません");
            part.viewsEnd = r->offset;
            return;
        }
        if (r->type == types.beginView) {
            if (view) throw Error("ビューの終わりがありません");
            const std::uint32_t window = part.chartViews ? CheckChartView(p) : CheckSheetView(p);
            // The pointer is taken anew after each push_back, which may move the elements.
            // Selections are to go right after the begin record until a pane or selection moves
            // that point on.
            part.views.push_back({*r, window, std::nullopt, {}, r->End()});
            view = &part.views.back();
        } else if (r->type == types.endView) {
            if (!view) throw Error("ビューの始まりがありません");
            view = nullptr;
        } else if (view && !part.chartViews && r->type == rt::kPane) {
            if (view->pane || !view->selections.empty()) throw Error("ウィンドウ枠のレコードの位置が不正です");
            CheckPane(p);
            view->pane = *r;
            view->selectionInsertAt = r->End();
        } else if (view && !part.chartViews && r->type == rt::kSel) {
            CheckSelection(p);
            view->selections.push_back(*r);
            view->selectionInsertAt = r->End();
        }
        // Anything else (pivot selections, future records) is kept as it is.
    }
    throw Error("ビューの一覧の終わりがありません");
}

}  // namespace

std::vector<std::optional<std::size_t>> SheetPart::ViewsByWindow(std::size_t windows) const {
    std::vector<std::optional<std::size_t>> byWindow(windows);
    // With two windows and views for windows 0, 3 and 0, the result is {0, nullopt}: window 3 is
    // out of range and the second view of window 0 is passed over.
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i].window < windows && !byWindow[views[i].window]) byWindow[views[i].window] = i;
    return byWindow;
}

SheetPart ReadSheetPart(RecordStream& stream, std::string name, model::SheetKind kind) {
    SheetPart part;
    part.name = std::move(name);
    part.kind = kind;
    part.chartViews = kind == model::SheetKind::Chartsheet;
    int alternate = 0;  // depth of alternate-content blocks
    bool first = true;
    while (const auto r = stream.Next()) {
        if (first && r->type != rt::kBeginSheet) throw Error("シートの部品ではありません");
        first = false;
        if (r->type == rt::kACBegin) {
            ++alternate;
            continue;
        }
        // Even a views block in here is passed over, and insertAt stays where it was.
        if (alternate > 0) {
            if (r->type == rt::kACEnd) --alternate;
            continue;
        }
        if (PrecedesViews(r->type)) {
            // The first record is known to be kBeginSheet, so insertAt is set before any later
            // record is looked at.
            part.insertAt = r->End();
            continue;
        }
        if (r->type == rt::kBeginWsViews || r->type == rt::kBeginCsViews) {
            // The records say which kind of views the part holds.
            part.chartViews = r->type == rt::kBeginCsViews;
            part.hasViews = true;
            ReadViewsBlock(stream, part, part.chartViews ? kChart : kWorksheet);
        }
        break;
    }
    if (first) throw Error("シートの部品が空です");
    // May reach past the last record parsed, since the stream reads in chunks.
    part.text = stream.Text();
    return part;
}

}  // namespace engine::xlsb
