/*
 * Converts between the model's sheet view and the records of one view block. ReadView decodes a
 * block; WriteView compares the view as it was read with the wanted one and queues the differences
 * in StreamEdits; NewViewBlock encodes a block from nothing. The two writers share the same
 * helpers for flags, panes and zooms, so both apply the same limits. The before view must describe
 * what the block holds, because a difference missed there is not written. The context narrows the
 * work: a chart has just its selected flag and current zoom handled, and BIFF5 gets no PLV.
 */
#include "engine/biff/view_block.h"

#include <algorithm>
#include <optional>

#include "engine/biff/checked_fields.h"
#include "engine/biff/pane_selection.h"
#include "engine/biff/record_ids.h"
#include "engine/biff/window2.h"
#include "engine/biff/zoom_records.h"

namespace engine::biff {

namespace {

using model::SheetView;
using model::ViewMode;

// The operands are promoted to int, so the cast brings the result back to the 16 bits of the
// field.
std::uint16_t SetBit(std::uint16_t flags, std::uint16_t bit, bool on) {
    return static_cast<std::uint16_t>(on ? flags | bit : flags & ~bit);
}

// Frozen sets both bits, FrozenSplit sets kFrozen alone, and a plain split or no panes clears
// both. ReadView decodes the same pairs, so the two must change together.
std::uint16_t PaneFlags(std::uint16_t flags, const std::optional<model::Panes>& panes) {
    const bool frozen = panes && panes->state != model::PaneState::Split;
    flags = SetBit(flags, window2::kFrozen, frozen);
    return SetBit(flags, window2::kFrozenNoSplit, frozen && panes->state == model::PaneState::Frozen);
}

PaneRecord PaneOf(const model::Panes& panes, const model::CellRef& viewTopLeft) {
    PaneRecord r{panes.xSplit, panes.ySplit, {}, panes.active};
    if (panes.topLeft) {
        r.topLeft = *panes.topLeft;
    } else if (panes.state == model::PaneState::Split) {
        // The position of an unfrozen split is a distance, not a number of cells, so it cannot be
        // added to a cell reference.
        r.topLeft = viewTopLeft;
    } else {  // frozen: the first cell below and right of the frozen ones
        // With the view at A1 and one column and two rows frozen, this gives column 1 + 1 and row
        // 1 + 2, which is B3.
        r.topLeft = {viewTopLeft.column + static_cast<int>(panes.xSplit),
                     viewTopLeft.row + static_cast<int>(panes.ySplit)};
    }
    return r;
}

// Page-break preview and page layout exist from Excel 97 and 2007 on: an
// Excel 5.0/95 file holds neither, and saved in that format the sheet would
// open in the normal view. Such a save is refused rather than reported done.
void CheckMode(const SheetView& view, const ViewContext& c) {
    if (c.version == Biff::V5 && view.mode == ViewMode::PageLayout)
        throw Error("Excel 5.0/95 形式のブックにはページ レイアウト表示を保存できません");
    if (c.version == Biff::V5 && view.mode == ViewMode::PageBreakPreview)
        throw Error("Excel 5.0/95 形式のブックには改ページ プレビューを保存できません");
}

// Starts from the record as read and overwrites a field only where before and after differ, so a
// value the model shows as unchanged stays as stored, even one that the range checks would refuse.
Window2 Window2Of(Window2 w, const SheetView& before, const SheetView& after, const ViewContext& c) {
    if (before.tabSelected != after.tabSelected) w.flags = SetBit(w.flags, window2::kSelected, after.tabSelected);
    if (c.chart) return w;  // the other bits of a chart's WINDOW2 are not flags
    // Whether the sheet is active comes from the context and not from the view, so there is
    // nothing to compare and the bit is set or cleared on each write.
    w.flags = SetBit(w.flags, window2::kPaged, c.active);
    // A change from preview to page layout has to clear this bit: ReadView tests it before the PLV
    // and would still report the preview.
    if (before.mode != after.mode && c.version == Biff::V8)
        w.flags = SetBit(w.flags, window2::kPageBreakPreview, after.mode == ViewMode::PageBreakPreview);
    if (before.panes != after.panes) w.flags = PaneFlags(w.flags, after.panes);
    if (before.topLeft != after.topLeft) {
        w.top = StoredRow(after.topLeft.row);
        w.left = StoredColumn(after.topLeft.column);
    }
    auto remembered = [](std::optional<std::uint16_t>& field, const std::optional<int>& was,
                         const std::optional<int>& now) {
        // A WINDOW2 without the field has no room for the zoom, so the change is dropped.
        // Otherwise 0 means never set and is allowed beside 10 to 400; 9 and 401 throw.
        if (!field || was == now) return;
        const int value = now.value_or(0);
        if (value != 0 && (value < 10 || value > 400)) throw Error("倍率 " + std::to_string(value) + "% は保存できません");
        field = static_cast<std::uint16_t>(value);
    };
    remembered(w.zoomNormal, before.zoomNormal, after.zoomNormal);
    remembered(w.zoomPageBreak, before.zoomPageBreak, after.zoomPageBreak);
    return w;
}

// The view records in the order WINDOW2 [PLV] [SCL] [PANE] SELECTION*.
enum class Kind { Plv, Scl, Pane, Selection };

// Where a new record of a kind goes: after the last one of its kind, else
// before the first view record of a later kind, else after the block's last
// view record. Records of other types between them stay where they are, and
// insertions at one offset keep the order they are made in.
std::uint64_t InsertionPoint(const ViewBlock& block, Kind kind) {
    // The comparison of kinds depends on the order in which Kind declares them. In a block of
    // WINDOW2 and SELECTION a new PANE finds no record of its own kind and takes the start of the
    // SELECTION; a new SELECTION takes the end of the last one.
    std::optional<std::uint64_t> ownEnd, laterStart;
    auto see = [&](const RecordRef& r, Kind k) {
        if (k == kind) ownEnd = std::max(ownEnd.value_or(0), r.End());
        if (k > kind) laterStart = std::min(laterStart.value_or(r.offset), r.offset);
    };
    if (block.plv) see(*block.plv, Kind::Plv);
    if (block.scl) see(*block.scl, Kind::Scl);
    if (block.pane) see(*block.pane, Kind::Pane);
    for (const RecordRef& s : block.selections) see(s, Kind::Selection);
    if (ownEnd) return *ownEnd;
    return laterStart.value_or(block.end);
}

// Reads one record; a record that cannot be read is named in the error.
template <class Read>
auto Reading(const char* record, Read read) {
    try {
        return read();
    } catch (const Error& e) {
        throw Error(std::string(record) + " レコードを読めません（" + e.what() + "）");
    }
}

// A remembered zoom of 0 says the same as none, so it does not call for a PLV by itself.
bool HasPlv(const SheetView& view) { return view.mode == ViewMode::PageLayout || view.zoomPageLayout.value_or(0) != 0; }

std::uint16_t PlvZoom(const SheetView& view) {
    const int value = view.zoomPageLayout.value_or(0);
    if (value != 0 && (value < 10 || value > 400)) throw Error("倍率 " + std::to_string(value) + "% は保存できません");
    return static_cast<std::uint16_t>(value);
}

}  // namespace

model::SheetView ReadView(const ViewBlock& block, const ViewContext& c) {
    SheetView view;
    const Window2 w = Reading("WINDOW2", [&] {
        // Flags, top row and left column take two bytes each, so a shorter payload has no scroll
        // position to read. For a chart the position is not used.
        if (!c.chart && block.window2.payload.size() < 6) throw Error("スクロール位置がありません");
        return ReadWindow2(block.window2.payload);
    });
    view.tabSelected = (w.flags & window2::kSelected) != 0;
    if (block.scl) view.zoom = Reading("SCL", [&] { return ReadScl(block.scl->payload); });
    if (c.chart) return view;

    view.topLeft = {w.left + 1, w.top + 1};
    view.zoomNormal = w.zoomNormal;
    view.zoomPageBreak = w.zoomPageBreak;
    if (c.version == Biff::V8) {
        std::optional<Plv> plv;
        if (block.plv) plv = Reading("PLV", [&] { return ReadPlv(block.plv->payload); });
        if (plv) view.zoomPageLayout = plv->zoom;
        // The preview bit wins even if the PLV asks for page layout as well.
        if (w.flags & window2::kPageBreakPreview)
            view.mode = ViewMode::PageBreakPreview;
        else if (plv && plv->pageLayout)
            view.mode = ViewMode::PageLayout;
    }
    if (block.pane) {
        const PaneRecord p = Reading("PANE", [&] { return ReadPane(block.pane->payload); });
        model::Panes panes;
        // The freeze bits count only when a PANE record is present; without one the view has no
        // panes, whatever the flags say.
        if (w.flags & window2::kFrozen)
            panes.state = (w.flags & window2::kFrozenNoSplit) ? model::PaneState::Frozen : model::PaneState::FrozenSplit;
        panes.xSplit = p.x;
        panes.ySplit = p.y;
        panes.topLeft = p.topLeft;
        panes.active = p.active;
        view.panes = panes;
    }
    for (const RecordRef& s : block.selections)
        view.selections.push_back(Reading("SELECTION", [&] { return ReadSelection(s.payload); }));
    return view;
}

// Offsets in the block refer to the stream as it was scanned, and the edits are only queued here.
// An unsaveable value can throw after some have been queued, so the caller must then give up the
// whole set.
void WriteView(StreamEdits& edits, const ViewBlock& block, const SheetView& before, const SheetView& after,
               const ViewContext& c) {
    if (!c.chart) CheckMode(after, c);
    const Window2 w = Window2Of(ReadWindow2(block.window2.payload), before, after, c);
    edits.Patch(block.window2, WriteWindow2(block.window2.payload, w));

    // In a block of WINDOW2 alone all four points are block.end. The insertions below must
    // therefore be made in the order PLV, SCL, PANE, SELECTION, or the records would end up out of
    // order.
    const std::uint64_t newPlvAt = InsertionPoint(block, Kind::Plv);
    const std::uint64_t newSclAt = InsertionPoint(block, Kind::Scl);
    const std::uint64_t newPaneAt = InsertionPoint(block, Kind::Pane);
    const std::uint64_t newSelectionAt = InsertionPoint(block, Kind::Selection);

    if (!c.chart && c.version == Biff::V8) {
        const bool layoutChanged = (before.mode == ViewMode::PageLayout) != (after.mode == ViewMode::PageLayout);
        const bool zoomChanged = before.zoomPageLayout != after.zoomPageLayout;
        // An existing PLV is patched and never removed, even when its zoom goes back to 0 and the
        // mode to normal.
        if (block.plv && (layoutChanged || zoomChanged)) {
            Plv plv = ReadPlv(block.plv->payload);
            if (zoomChanged) plv.zoom = PlvZoom(after);
            if (layoutChanged) plv.pageLayout = after.mode == ViewMode::PageLayout;
            edits.Patch(*block.plv, WritePlv(block.plv->payload, plv));
        } else if (!block.plv && (layoutChanged || zoomChanged) && HasPlv(after)) {
            edits.Insert(newPlvAt, EncodeRecord(rt::kPlv, NewPlvPayload({PlvZoom(after), after.mode == ViewMode::PageLayout})));
        }
    }

    // No zoom and 100 mean the same: with no SCL in the block, 75 inserts one and 100 inserts
    // nothing. An SCL already there stays and is set to 100 when the zoom is cleared.
    if (before.zoom != after.zoom) {
        const std::string scl = SclPayload(after.zoom.value_or(100));
        if (block.scl)
            edits.Patch(*block.scl, scl);
        else if (after.zoom.value_or(100) != 100)
            edits.Insert(newSclAt, EncodeRecord(rt::kScl, scl));
    }
    if (c.chart) return;

    if (before.panes != after.panes) {
        if (!after.panes) {
            if (block.pane) edits.Remove(*block.pane);
        } else {
            const PaneRecord pane = PaneOf(*after.panes, after.topLeft);
            if (block.pane)
                edits.Patch(*block.pane, WritePane(block.pane->payload, pane));
            else
                edits.Insert(newPaneAt, EncodeRecord(rt::kPane, WritePane({}, pane)));
        }
    }

    // Selections are paired by position. Of the two loops after this one at most one runs,
    // removing surplus records or adding missing ones.
    const std::size_t kept = std::min(block.selections.size(), after.selections.size());
    for (std::size_t i = 0; i < kept; ++i) {
        if (i < before.selections.size() && before.selections[i] == after.selections[i]) continue;
        const RecordRef& record = block.selections[i];
        const std::string payload = SelectionPayload(after.selections[i]);
        // The extent includes the header and any CONTINUE. Going from one range to two makes 4 +
        // 21 bytes against 19, so the record is replaced; a record with a CONTINUE is replaced
        // together with it unless the lengths happen to agree.
        if (4 + payload.size() == record.extent)
            edits.Patch(record, payload);
        else
            edits.Replace(record, EncodeRecord(rt::kSelection, payload));
    }
    for (std::size_t i = kept; i < block.selections.size(); ++i) edits.Remove(block.selections[i]);
    // The offset is the same on each pass, so the order of the loop becomes the order in the file.
    for (std::size_t i = kept; i < after.selections.size(); ++i)
        edits.Insert(newSelectionAt, EncodeRecord(rt::kSelection, SelectionPayload(after.selections[i])));
}

std::string NewViewBlock(const SheetView& view, const ViewContext& c) {
    if (!c.chart) CheckMode(view, c);
    std::string payload = NewWindow2Payload(c.version == Biff::V8 && !c.chart);
    if (c.chart) {
        // A chart's WINDOW2 is 10 bytes long. Its flags start at zero, and Window2Of then touches
        // only the selected bit.
        payload.resize(10);
        PutU16(payload, 0, 0);
    }
    // The defaults the model gives a sheet without a view, then the view.
    const SheetView defaults;
    Window2 start = ReadWindow2(payload);
    // Window2Of leaves the pane bits alone when neither view has panes, so they must first be made
    // to agree with the defaults.
    if (!c.chart) start.flags = PaneFlags(start.flags, std::nullopt);
    std::string out = EncodeRecord(rt::kWindow2, WriteWindow2(payload, Window2Of(start, defaults, view, c)));
    if (!c.chart && c.version == Biff::V8 && HasPlv(view))
        out += EncodeRecord(rt::kPlv, NewPlvPayload({PlvZoom(view), view.mode == ViewMode::PageLayout}));
    // The value is present whenever this test passes, since an absent zoom counts as 100, so the
    // dereference is valid.
    if (view.zoom.value_or(100) != 100) out += EncodeRecord(rt::kScl, SclPayload(*view.zoom));
    if (c.chart) return out;
    if (view.panes) out += EncodeRecord(rt::kPane, WritePane({}, PaneOf(*view.panes, view.topLeft)));
    for (const model::Selection& s : view.selections) out += EncodeRecord(rt::kSelection, SelectionPayload(s));
    return out;
}

}  // namespace engine::biff
