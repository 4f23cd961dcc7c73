/*
 * Turns a scanned workbook stream into the view model, and a changed model back into byte edits on
 * that stream. ReadBook resolves each sheet entry to its substream and reads the views there,
 * matching them to windows by index. BookEdits works in two passes: window and sheet edits go into
 * one StreamEdits, whose Shift then gives the moved offsets that a second StreamEdits writes into
 * the BOUNDSHEET and INDEX records. Both passes use offsets of the original stream, so their
 * results can be joined into one sorted list.
 */
#include "engine/biff/book.h"

#include <algorithm>
#include <limits>

#include "engine/biff/bound_sheet.h"
#include "engine/biff/checked_fields.h"
#include "engine/biff/stream_edits.h"
#include "engine/biff/view_block.h"
#include "engine/biff/window1.h"
#include "engine/biff/zoom_records.h"

namespace engine::biff {

namespace {

using model::SheetKind;

const Substream& SheetStream(const WorkbookStream& stream, const BoundSheet& sheet) {
    const Substream* sub = SubstreamAt(stream, sheet.position);
    if (!sub) throw Error("シート「" + sheet.name + "」の位置にシートがありません");
    return *sub;
}

// Only the types whose view records are known are read or written; any
// other substream keeps its bytes.
bool KnownType(const Substream& sub) {
    return sub.type == dt::kWorksheet || sub.type == dt::kChart || sub.type == dt::kMacro;
}

SheetKind KindOf(const Substream& sub) {
    switch (sub.type) {
        case dt::kChart: return SheetKind::Chartsheet;
        case dt::kMacro: return SheetKind::Macrosheet;
        default: return sub.dialog ? SheetKind::Dialogsheet : SheetKind::Worksheet;
    }
}

ViewContext ContextOf(const WorkbookStream& stream, const Substream& sub, bool active) {
    return {stream.version, sub.type == dt::kChart, active};
}

std::size_t SelectedTabs(const model::WorkbookViews& book, std::size_t window) {
    std::size_t n = 0;
    // A window past the sheet's views and an empty view both count as not selected.
    for (const model::Sheet& s : book.sheets)
        if (window < s.views.size() && s.views[window] && s.views[window]->tabSelected) ++n;
    return n;
}

void CheckSameBook(const model::WorkbookViews& before, const model::WorkbookViews& after) {
    if (before.windows.size() != after.windows.size() || before.sheets.size() != after.sheets.size())
        throw Error("ウィンドウやシートの追加・削除は保存できません");
    // Sheets are matched by index, so swapping two sheets with different names is refused as well.
    // A views list shorter than the window list passes, since SheetEdits takes the gaps as no
    // view.
    for (std::size_t i = 0; i < before.sheets.size(); ++i) {
        const model::Sheet &a = before.sheets[i], &b = after.sheets[i];
        if (a.name != b.name || a.kind != b.kind || b.views.size() > after.windows.size())
            throw Error("シートの名前や種類の変更は保存できません");
    }
}

void WindowEdits(StreamEdits& edits, const WorkbookStream& stream, const model::WorkbookViews& before,
                 const model::WorkbookViews& after) {
    for (std::size_t w = 0; w < after.windows.size(); ++w) {
        const std::size_t was = SelectedTabs(before, w), now = SelectedTabs(after, w);
        // The selected-tab count lies in WINDOW1 but derives from the sheets, so a changed count
        // rewrites the record even if the window itself is equal.
        if (before.windows[w] == after.windows[w] && was == now) continue;
        // ReadBook adds a default window when the stream has none, so the model can hold a window
        // with no record behind it.
        if (w >= stream.windows.size()) throw Error("ウィンドウの情報がないブックの表示は保存できません");
        const RecordRef& record = stream.windows[w];
        // An unchanged count keeps the number the record already has; otherwise at least 1 is
        // stored, so going from 2 selected tabs to 0 writes 1.
        const std::uint16_t count =
            was == now ? SelectedTabCount(record.payload) : static_cast<std::uint16_t>(std::max<std::size_t>(1, now));
        edits.Patch(record, PatchWindow1(record.payload, after.windows[w], count));
    }
}

void SheetEdits(StreamEdits& edits, const WorkbookStream& stream, std::size_t index, const model::Sheet& before,
                const model::Sheet& after, const model::WorkbookViews& bookBefore, const model::WorkbookViews& bookAfter) {
    const Substream& sub = SheetStream(stream, stream.sheets[index]);
    for (std::size_t w = 0; w < bookAfter.windows.size(); ++w) {
        const std::optional<model::SheetView> none;
        const auto& was = w < before.views.size() ? before.views[w] : none;
        const auto& now = w < after.views.size() ? after.views[w] : none;
        const bool wasActive = bookBefore.windows[w].activeTab == index;
        const bool active = bookAfter.windows[w].activeTab == index;
        // An existing view is also rewritten when the sheet only became or stopped being the
        // window's active tab, because the context given to WriteView depends on it.
        if (was == now && (wasActive == active || !was)) continue;
        if (!now) continue;  // a view the file has stays; Excel would show the same defaults
        // Tested only after a change was found, so unknown sheets left as they were do not block
        // the save.
        if (!KnownType(sub)) throw Error("シート「" + after.name + "」は表示を変更できない種類のシートです");
        const ViewContext context = ContextOf(stream, sub, active);
        if (w < sub.views.size()) {
            // ReadBook fills a known sheet's slot for each view the file has, so `was` holds a
            // value here as long as `before` came from ReadBook.
            WriteView(edits, sub.views[w], *was, *now, context);
            if (context.chart && was->zoom != now->zoom)
                for (const RecordRef& scl : sub.otherScl) edits.Patch(scl, SclPayload(now->zoom.value_or(100)));
        } else if (w == sub.views.size()) {
            // Views are matched to windows by position, so a new one can only follow the last.
            // With 1 view in the file, window 1 (counted from 0) can be added, but window 2 is
            // refused below.
            edits.Insert(sub.views.empty() ? sub.newViewAt : sub.views.back().end, NewViewBlock(*now, context));
        } else {
            throw Error("シート「" + after.name + "」に前のウィンドウの表示がないため保存できません");
        }
    }
}

std::uint32_t Moved(const StreamEdits& edits, std::uint32_t position) {
    // Stream offsets are stored in 32 bits, so a larger result is refused instead of being cut
    // off.
    const std::uint64_t moved = edits.Shift(position);
    if (moved > std::numeric_limits<std::uint32_t>::max()) throw Error("ブックが大きすぎて保存できません");
    return static_cast<std::uint32_t>(moved);
}

// INDEX: ibXF (the DEFCOLWIDTH record) and one DBCELL offset per row block.
void IndexEdits(StreamEdits& fixes, const StreamEdits& edits, const WorkbookStream& stream, RecordReader& reader,
                const Substream& sub) {
    if (!sub.index) return;
    RecordRef record{sub.index->offset, sub.index->id, 4u + sub.index->size, reader.Payload(*sub.index)};
    std::string payload = record.payload;
    const std::size_t first = stream.version == Biff::V8 ? 12 : 8;
    // Walks the 4-byte offsets from ibXF on; the 12 bytes before it in BIFF8, 8 otherwise, are
    // left alone. A zero entry stays zero. If 10 bytes are added before offset 5000, an entry of
    // 5000 becomes 5010.
    for (std::size_t at = first; at + 4 <= payload.size(); at += 4) {
        const std::uint32_t value = GetU32(payload, at);
        if (value != 0) PutU32(payload, at, Moved(edits, value));
    }
    fixes.Patch(record, payload);
}

}  // namespace

model::WorkbookViews ReadBook(const WorkbookStream& stream) {
    model::WorkbookViews book;
    for (const RecordRef& w : stream.windows) book.windows.push_back(ReadWindow1(w.payload));
    if (book.windows.empty()) book.windows.emplace_back();
    if (stream.sheets.empty()) throw Error("シートが 1 枚もありません");
    // Two sheets on one substream would have their views written twice.
    std::vector<std::uint32_t> positions;
    for (const BoundSheet& entry : stream.sheets) positions.push_back(entry.position);
    std::sort(positions.begin(), positions.end());
    if (std::adjacent_find(positions.begin(), positions.end()) != positions.end())
        throw Error("2 枚のシートが同じ位置を指しています");
    for (const BoundSheet& entry : stream.sheets) {
        const Substream& sub = SheetStream(stream, entry);
        if (stream.version == Biff::V5 && sub.type == dt::kVbModule)
            throw UnsupportedVersion("Excel 5.0/95 の VB モジュールシートを含むブックには対応していません");
        model::Sheet sheet{entry.name, KindOf(sub), VisibilityOf(entry.state), {}};
        // One slot per window; slots the file has no view for stay empty, and views beyond the
        // last window are not read.
        sheet.views.resize(book.windows.size());
        if (KnownType(sub)) {
            const std::string where = "シート「" + entry.name + "」の表示を読めません: ";
            if (!sub.misplaced.empty()) throw UnreadableViews(where + sub.misplaced);
            for (std::size_t w = 0; w < sub.views.size() && w < book.windows.size(); ++w) {
                try {
                    // book.sheets.size() is this sheet's own index, because the sheet is appended
                    // only after its views are read.
                    sheet.views[w] =
                        ReadView(sub.views[w], ContextOf(stream, sub, book.windows[w].activeTab == book.sheets.size()));
                } catch (const Error& e) {
                    throw UnreadableViews(where + e.what());
                }
            }
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

std::vector<cfb::StreamEdit> BookEdits(const WorkbookStream& stream, RecordReader& reader,
                                       const model::WorkbookViews& before, const model::WorkbookViews& after) {
    CheckSameBook(before, after);
    StreamEdits edits;
    WindowEdits(edits, stream, before, after);
    for (std::size_t i = 0; i < after.sheets.size(); ++i)
        SheetEdits(edits, stream, i, before.sheets[i], after.sheets[i], before, after);

    // Offsets are fixed after the view edits are known; the fixes keep sizes.
    StreamEdits fixes;
    for (std::size_t i = 0; i < stream.sheets.size(); ++i) {
        const BoundSheet& entry = stream.sheets[i];
        // Patch drops a payload equal to the old one, so a sheet that neither moves nor changes
        // visibility adds no edit.
        fixes.Patch(entry.record,
                    PatchBoundSheet(entry.record.payload, after.sheets[i].visibility, Moved(edits, entry.position)));
    }
    // An INDEX moves with its substream, or if records before its end grew.
    for (const Substream& sub : stream.substreams)
        if (edits.Shift(sub.eof) != sub.eof) IndexEdits(fixes, edits, stream, reader, sub);
    if (stream.size + edits.SizeChange() > std::numeric_limits<std::uint32_t>::max())
        throw Error("ブックが大きすぎて保存できません");

    std::vector<cfb::StreamEdit> out = edits.Finish();
    std::vector<cfb::StreamEdit> more = fixes.Finish();
    out.insert(out.end(), more.begin(), more.end());
    std::sort(out.begin(), out.end(), [](const cfb::StreamEdit& a, const cfb::StreamEdit& b) { return a.offset < b.offset; });
    // After sorting, comparing neighbours finds an overlap between the two passes; edits that only
    // touch are allowed.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i - 1].offset + out[i - 1].length > out[i].offset) throw Error("編集が重なっています");
    return out;
}

}  // namespace engine::biff
