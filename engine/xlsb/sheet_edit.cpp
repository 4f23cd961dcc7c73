/*
 * Turns the difference between two view models into byte edits on a sheet part's beginning, and
 * builds a model from the same parsed part. SheetPartEdit goes window by window: a view the part
 * holds is patched record by record, one it lacks is encoded anew and put into the views block,
 * which is itself created when missing. Offsets in the edits refer to the text as read, so the
 * edits are collected first and applied together at the end.
 */
#include "engine/xlsb/sheet_edit.h"

#include "engine/xlsb/record_types.h"
#include "engine/xlsb/view_records.h"

namespace engine::xlsb {

namespace {

using ooxml::TextEdit;

// The records of a view the file does not have.
std::string NewViewRecords(const SheetPart& part, const model::SheetView& v, std::uint32_t window) {
    if (part.chartViews)
        return EncodeRecord(rt::kBeginCsView, NewChartView(v, window)) + EncodeRecord(rt::kEndCsView, "");
    std::string out = EncodeRecord(rt::kBeginWsView, NewSheetView(v, window));
    // The pane has to come before the selections: ReadViewsBlock raises Error for a pane that
    // follows one.
    if (v.panes) out += EncodeRecord(rt::kPane, NewPane(*v.panes, v.topLeft));
    for (const model::Selection& s : v.selections) out += EncodeRecord(rt::kSel, EncodeSelection(s));
    return out + EncodeRecord(rt::kEndWsView, "");
}

void EditSheetView(const SheetPart& part, const ViewRecords& records, const model::SheetView& a,
                   const model::SheetView& b, std::vector<TextEdit>& edits) {
    const std::string_view begin = part.Payload(records.begin);
    if (part.chartViews) {
        std::string patched = PatchChartView(begin, a, b);
        // Only the payload is replaced and the old header stays, so the patched payload must have
        // the size of the stored one.
        if (patched != begin) edits.push_back({records.begin.PayloadOffset(), records.begin.size, std::move(patched)});
        return;
    }
    std::string patched = PatchSheetView(begin, a, b);
    if (patched != begin) edits.push_back({records.begin.PayloadOffset(), records.begin.size, std::move(patched)});

    // A new pane goes right after the view's first record, before the
    // selections; new selections after the last pane or selection.
    std::string insertAfterBegin, insertAfterLast;
    if (records.pane && a.panes && b.panes) {
        const std::string_view p = part.Payload(*records.pane);
        std::string pane = PatchPane(p, *a.panes, *b.panes);
        if (pane != p) edits.push_back({records.pane->PayloadOffset(), records.pane->size, std::move(pane)});
    } else if (records.pane && !b.panes) {
        // Length covers header and payload, so the whole record goes.
        edits.push_back({records.pane->offset, records.pane->Length(), ""});
    } else if (!records.pane && b.panes) {
        insertAfterBegin = EncodeRecord(rt::kPane, NewPane(*b.panes, b.topLeft));
    }

    // Stored selections are matched to the model's by position. With three stored and one in `b`,
    // the first is replaced if it changed and the other two are deleted; with one stored and three
    // in `b`, the last two are inserted. A changed one is replaced together with its header, so
    // its length may change.
    const std::size_t stored = records.selections.size();
    for (std::size_t i = 0; i < stored; ++i) {
        const Record& r = records.selections[i];
        if (i >= b.selections.size())
            edits.push_back({r.offset, r.Length(), ""});
        else if (i >= a.selections.size() || a.selections[i] != b.selections[i])
            edits.push_back({r.offset, r.Length(), EncodeRecord(rt::kSel, EncodeSelection(b.selections[i]))});
    }
    for (std::size_t i = stored; i < b.selections.size(); ++i)
        insertAfterLast += EncodeRecord(rt::kSel, EncodeSelection(b.selections[i]));

    // A view stored without pane or selections has its selection insertion point here too, so both
    // insertions would fall on one offset.
    const std::uint64_t afterBegin = records.begin.End();
    if (records.selectionInsertAt == afterBegin) {
        // Nothing between: one insertion keeps pane before selections.
        insertAfterBegin += insertAfterLast;
        insertAfterLast.clear();
    }
    if (!insertAfterBegin.empty()) edits.push_back({afterBegin, 0, std::move(insertAfterBegin)});
    if (!insertAfterLast.empty()) edits.push_back({records.selectionInsertAt, 0, std::move(insertAfterLast)});
}

}  // namespace

// Fills in the kind and the views and leaves the sheet's other fields at their defaults. A window
// the part has no view for stays nullopt.
model::Sheet SheetModel(const SheetPart& part, std::size_t windows) {
    model::Sheet sheet;
    sheet.kind = part.kind;
    sheet.views.resize(windows);
    const auto byWindow = part.ViewsByWindow(windows);
    for (std::size_t w = 0; w < windows; ++w) {
        if (!byWindow[w]) continue;
        const ViewRecords& r = part.views[*byWindow[w]];
        if (part.chartViews) {
            sheet.views[w] = ReadChartView(part.Payload(r.begin));
            continue;
        }
        std::optional<std::string_view> pane;
        if (r.pane) pane = part.Payload(*r.pane);
        std::vector<std::string_view> selections;
        for (const Record& s : r.selections) selections.push_back(part.Payload(s));
        sheet.views[w] = ReadSheetView(part.Payload(r.begin), pane, selections);
    }
    return sheet;
}

std::optional<ooxml::PrefixEdit> SheetPartEdit(const SheetPart& part, const model::Sheet& before,
                                               const model::Sheet& after) {
    if (before.views == after.views) return std::nullopt;
    std::vector<TextEdit> edits;
    const auto byWindow = part.ViewsByWindow(after.views.size());
    std::string added;  // views for windows the part has none for
    for (std::size_t w = 0; w < after.views.size(); ++w) {
        const std::optional<model::SheetView>& b = after.views[w];
        // `before` may cover fewer windows than `after`; the extra ones count as having had no
        // view.
        const std::optional<model::SheetView> a = w < before.views.size() ? before.views[w] : std::nullopt;
        if (a == b || !b) continue;  // a view is never removed
        if (byWindow[w] && a)
            EditSheetView(part, part.views[*byWindow[w]], *a, *b, edits);
        else if (!byWindow[w] && *b != model::SheetView{})  // defaults need no record
            added += NewViewRecords(part, *b, static_cast<std::uint32_t>(w));
    }
    if (!added.empty()) {
        if (part.hasViews) {
            // New views go right before the block's end record, behind the stored ones and in
            // window order.
            edits.push_back({part.viewsEnd, 0, std::move(added)});
        } else {
            const bool chart = part.chartViews;
            // The block's begin and end records carry no payload: a worksheet's begin record is
            // the three bytes 0x85 0x01 0x00.
            edits.push_back({part.insertAt, 0,
                             EncodeRecord(chart ? rt::kBeginCsViews : rt::kBeginWsViews, "") + added +
                                 EncodeRecord(chart ? rt::kEndCsViews : rt::kEndWsViews, "")});
        }
    }
    // The models can differ without any byte to change, as when a window gains a view that holds
    // only defaults.
    if (edits.empty()) return std::nullopt;
    return ooxml::ApplyEdits(part.text, std::move(edits));
}

}  // namespace engine::xlsb
