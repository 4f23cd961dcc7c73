/*
 * Reads the windows and the sheet list out of the workbook part, presents them as a model and
 * turns changes to that model back into an edit of the part's bytes. ReadWorkbookPart keeps the
 * text together with the records and offsets found in it; WorkbookModel decodes fields from these,
 * and WorkbookPartEdit uses them again to know where to write. The models before and after must
 * list windows and sheets in the part's order, as items are matched by index.
 */
#include "engine/xlsb/workbook_part.h"

#include <limits>

#include "engine/little_endian.h"
#include "engine/xlsb/error.h"
#include "engine/xlsb/record_stream.h"
#include "engine/xlsb/record_types.h"
#include "engine/xlsb/wide_string.h"

namespace engine::xlsb {

namespace {

constexpr std::size_t kBookViewSize = 29;
constexpr std::size_t kBundleShFixed = 8;
constexpr std::size_t kItabFirst = 20, kItabCur = 24;

// The first eight bytes are the state and a second 32-bit field that is skipped. A null
// relationship id becomes an empty string; at moves on through both strings.
BundleSheet ReadBundleSheet(const Record& r, std::string_view p) {
    if (p.size() < kBundleShFixed) throw Error("シートの一覧のレコードが短すぎます");
    BundleSheet sheet{r, Get32(p, 0), {}, {}};
    std::size_t at = kBundleShFixed;
    const auto id = ReadWideString(p, at, true);
    sheet.relationshipId = id.value_or("");
    sheet.name = ReadWideString(p, at, false).value_or("");
    return sheet;
}

// Saturates, since a plain cast would wrap: 4294967296 would become 0.
std::uint32_t Stored(std::size_t value) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

WorkbookPart ReadWorkbookPart(std::string text, std::string name) {
    WorkbookPart part;
    part.name = std::move(name);
    RecordStream stream(std::move(text));
    bool inBookViews = false, sawBundles = false;
    bool first = true;
    while (const auto r = stream.Next()) {
        const std::string_view p = stream.Payload(*r);
        if (first && r->type != rt::kBeginBook) throw Error("ブックの部品ではありません");
        first = false;
        if (inBookViews) {
            if (r->type == rt::kBookView) {
                if (p.size() < kBookViewSize) throw Error("ウィンドウのレコードが短すぎます");
                part.bookViews.push_back(*r);
            } else if (r->type == rt::kEndBookViews) {
                part.bookViewsEnd = r->offset;
                inBookViews = false;
            }
            // Everything else inside the block is skipped, even a sheet list, so a block without
            // its end is caught after the loop.
            continue;
        }
        switch (r->type) {
            case rt::kBeginBook:
            case rt::kWbProp:
                // insertAt tracks where a views block would go if none is found: after the last of
                // these records, or right before the sheet list once that begins. From then on it
                // no longer moves.
                if (!part.hasBookViews && !sawBundles) part.insertAt = r->End();
                break;
            case rt::kBeginBookViews:
                if (part.hasBookViews) throw Error("ウィンドウの一覧が二つあります");
                part.hasBookViews = inBookViews = true;
                break;
            case rt::kBeginBundleShs:
                if (!part.hasBookViews && !sawBundles) part.insertAt = r->offset;
                sawBundles = true;
                break;
            case rt::kBundleSh:
                part.sheets.push_back(ReadBundleSheet(*r, p));
                break;
            default:
                break;
        }
    }
    if (first) throw Error("ブックの部品が空です");
    if (inBookViews) throw Error("ウィンドウの一覧の終わりがありません");
    // The text was moved into the stream, so it is taken from there; the saved record offsets
    // refer to it.
    part.text = stream.Text();
    return part;
}

model::WorkbookViews WorkbookModel(const WorkbookPart& part) {
    model::WorkbookViews book;
    for (const Record& r : part.bookViews) {
        const std::string_view p = std::string_view(part.text).substr(r.PayloadOffset(), r.size);
        book.windows.push_back({Get32(p, kItabCur), Get32(p, kItabFirst)});
    }
    // The model has at least one window, even when the part stores none.
    if (book.windows.empty()) book.windows.emplace_back();
    for (const BundleSheet& s : part.sheets) {
        model::Sheet sheet;
        sheet.name = s.name;
        // Excel shows a sheet whose state it does not know.
        sheet.visibility = s.state == 1   ? model::Visibility::Hidden
                           : s.state == 2 ? model::Visibility::VeryHidden
                                          : model::Visibility::Visible;
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

std::string NewBookView(const model::Window& window) {
    std::string p(kBookViewSize, '\0');
    // The position and size Excel gives a new workbook's window (twips).
    Set32(p, 0, 240);
    Set32(p, 4, 15);
    Set32(p, 8, 16095);
    Set32(p, 12, 9660);
    Set32(p, 16, 600);  // tab bar: 60 % of the scroll bar's width
    Set32(p, kItabFirst, Stored(window.firstTab));
    Set32(p, kItabCur, Stored(window.activeTab));
    Set8(p, 28, 0x78);  // scroll bars, sheet tabs, date grouping in filters
    return p;
}

std::optional<ooxml::PrefixEdit> WorkbookPartEdit(const WorkbookPart& part, const model::WorkbookViews& before,
                                                  const model::WorkbookViews& after) {
    std::vector<ooxml::TextEdit> edits;
    const std::string_view text = part.text;
    // A changed window is patched at the same length, so its record header stays valid and its
    // position, size and flags keep their bytes.
    for (std::size_t w = 0; w < part.bookViews.size() && w < after.windows.size() && w < before.windows.size(); ++w) {
        const model::Window& a = before.windows[w];
        const model::Window& b = after.windows[w];
        if (a == b) continue;
        const Record& r = part.bookViews[w];
        std::string p(text.substr(r.PayloadOffset(), r.size));
        if (a.firstTab != b.firstTab) Set32(p, kItabFirst, Stored(b.firstTab));
        if (a.activeTab != b.activeTab) Set32(p, kItabCur, Stored(b.activeTab));
        edits.push_back({r.PayloadOffset(), r.size, std::move(p)});
    }
    // Windows the file does not have yet: a whole block where it had none
    // (only when the default window changed), else new records at its end.
    const std::size_t stored = part.bookViews.size();
    if (!part.hasBookViews) {
        if (after.windows != before.windows) {
            std::string block = EncodeRecord(rt::kBeginBookViews, "");
            for (const model::Window& w : after.windows) block += EncodeRecord(rt::kBookView, NewBookView(w));
            block += EncodeRecord(rt::kEndBookViews, "");
            edits.push_back({part.insertAt, 0, std::move(block)});
        }
    } else if (after.windows.size() > stored) {
        std::string added;
        for (std::size_t w = stored; w < after.windows.size(); ++w)
            added += EncodeRecord(rt::kBookView, NewBookView(after.windows[w]));
        // bookViewsEnd is the offset of the end record, so the new windows land just before it,
        // after the stored ones.
        edits.push_back({part.bookViewsEnd, 0, std::move(added)});
    }
    // Only the four state bytes are replaced, so id and name stay. An unknown state such as 7
    // reads as Visible and is kept until the visibility changes.
    for (std::size_t i = 0; i < part.sheets.size() && i < after.sheets.size() && i < before.sheets.size(); ++i) {
        if (before.sheets[i].visibility == after.sheets[i].visibility) continue;
        const Record& r = part.sheets[i].record;
        std::string state(4, '\0');
        // The cast needs Visible, Hidden and VeryHidden to be 0, 1 and 2, to match the states
        // WorkbookModel tests for.
        Set32(state, 0, static_cast<std::uint32_t>(after.sheets[i].visibility));
        edits.push_back({r.PayloadOffset(), 4, std::move(state)});
    }
    if (edits.empty()) return std::nullopt;
    // The edits' offsets all refer to the original text, whatever length the other edits add.
    return ooxml::ApplyEdits(text, std::move(edits));
}

}  // namespace engine::xlsb
