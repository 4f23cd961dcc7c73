// A sheet part's views block on small record streams: read into the model,
// and written back as exact bytes: changed fields in place, selections
// re-encoded, records, views and blocks inserted where the grammar puts them.
#include <gtest/gtest.h>

#include <limits>

#include "engine/xlsb/error.h"
#include "engine/xlsb/record_types.h"
#include "engine/xlsb/sheet_edit.h"
#include "records.h"

namespace engine::xlsb {
namespace {

using namespace records;
using model::CellRef;
using model::SheetKind;

// Together with the two records below, this is the usual beginning of a worksheet. The tests leave
// some of them out to move the place where a missing views block belongs.
const std::string kBegin = Rec(rt::kBeginSheet);
const std::string kProp = Rec(rt::kWsProp, "c9 04 02 00 40 00 00 00 00 00 00 ff ff ff ff ff ff ff ff 00 00 00 00");
const std::string kDim = Rec(rt::kWsDim, "00000000 29000000 00000000 0e000000");
// What follows the views: column widths, then the cells.
const std::string kAfter = Rec(0x186) + Rec(0x3C, "000000000000000020030000000000000200") + Rec(0x187) + Rec(0x91) +
                           Rec(0x00, "0000000000000000680100200001000000000000000d000000") + Rec(0x92) + Rec(0x82);

// Parses only, without building the model, so a test that expects an exception from here shows
// that the damage is found while reading.
SheetPart Read(const std::string& text, SheetKind kind = SheetKind::Worksheet) {
    RecordStream stream(text);
    return ReadSheetPart(stream, "xl/worksheets/sheet1.bin", kind);
}

// The part as saved: the edited beginning, then the rest as it was.
std::string Saved(const std::string& text, SheetKind kind, const std::function<void(model::Sheet&)>& change,
                  std::size_t windows = 1) {
    // The model is built once and copied before the change, so the edit is worked out from exactly
    // what the test altered. The number of windows decides how many view slots the sheet has.
    const SheetPart part = Read(text, kind);
    const model::Sheet before = SheetModel(part, windows);
    model::Sheet after = before;
    change(after);
    const auto edit = SheetPartEdit(part, before, after);
    // No edit means the part stays as it is, so a test can compare the result with its own input.
    if (!edit) return text;
    // The edit replaces the first oldPrefixLength bytes. The tail is copied from the input unread,
    // which is why the tests can demand identical bytes after the views.
    return edit->newPrefix + text.substr(edit->oldPrefixLength);
}

// Excel's frozen view: 3 rows and 4 columns frozen, cursor in the bottom-right pane.
const std::string kFrozenView = Rec(rt::kBeginWsView, SheetViewPayload(0x03DC, 0, 0, 0, 75, 0, 0));
// Row 31 and column 4 count from zero here, while the model counts from one and puts the column
// first: the same cell is CellRef{5, 32}.
const std::string kFrozenPane = Rec(rt::kPane, PanePayload(4, 3, 31, 4, 0, 3));
const std::string kSelTopLeft = Rec(rt::kSel, SelPayload(3, 0, 0, 1));
// Two ranges, at rows 37 and 38 of column 7, which the model gives as {8, 38} and {8, 39}. Pane
// number 0 is the bottom-right pane and 3 the top-left one.
const std::string kSelBottomRight = Rec(rt::kSel, SelPayload(0, 37, 7, 2));
const std::string kFrozen = kBegin + kProp + kDim + Rec(rt::kBeginWsViews) + kFrozenView + kFrozenPane + kSelTopLeft +
                            kSelBottomRight + Rec(rt::kEndWsView) + Rec(rt::kEndWsViews) + kAfter;

TEST(SheetPart, ReadsAViewWithItsPaneAndSelections) {
    const model::Sheet sheet = SheetModel(Read(kFrozen), 1);
    // One slot for each window asked for. A slot can be empty, hence the separate check of
    // views[0] before it is dereferenced.
    ASSERT_EQ(sheet.views.size(), 1u);
    ASSERT_TRUE(sheet.views[0]);
    const model::SheetView& v = *sheet.views[0];
    EXPECT_TRUE(v.tabSelected);
    EXPECT_EQ(v.mode, model::ViewMode::Normal);
    EXPECT_EQ(v.topLeft, (CellRef{1, 1}));
    EXPECT_EQ(v.zoom, 75);
    EXPECT_EQ(v.zoomNormal, 0);  // stored, never set
    ASSERT_TRUE(v.panes);
    EXPECT_EQ(v.panes->state, model::PaneState::Frozen);
    EXPECT_EQ(v.panes->xSplit, 4);
    EXPECT_EQ(v.panes->ySplit, 3);
    EXPECT_EQ(v.panes->topLeft, (CellRef{5, 32}));
    EXPECT_EQ(v.panes->active, model::Pane::BottomRight);
    ASSERT_EQ(v.selections.size(), 2u);
    EXPECT_EQ(v.selections[1].pane, model::Pane::BottomRight);
    EXPECT_EQ(v.selections[1].activeCell, (CellRef{8, 38}));
    ASSERT_EQ(v.selections[1].ranges.size(), 2u);
    EXPECT_EQ(v.selections[1].ranges[1], (model::CellRange{{8, 39}, {8, 39}}));
}

TEST(SheetPart, PaneStatesAndViewModes) {
    // Bit 0 of the flags decides whether the pane is frozen, and bit 1 then tells Frozen (3) from
    // FrozenSplit (1). Without bit 0 the other bit does not matter, so 2 is a plain split just as
    // 0 is.
    const struct {
        std::uint8_t paneFlags;
        model::PaneState state;
        std::uint32_t xlView;
        model::ViewMode mode;
    } cases[] = {
        {3, model::PaneState::Frozen, 0, model::ViewMode::Normal},
        {1, model::PaneState::FrozenSplit, 1, model::ViewMode::PageBreakPreview},
        {0, model::PaneState::Split, 2, model::ViewMode::PageLayout},
        {2, model::PaneState::Split, 7, model::ViewMode::Normal},  // unknown view: Excel shows normal
    };
    for (const auto& c : cases) {
        // 0x039C is 0x03DC without bit 0x40, the tab-selected bit, so tabSelected must come out
        // false below.
        const std::string text = kBegin + Rec(rt::kBeginWsViews) +
                                 Rec(rt::kBeginWsView, SheetViewPayload(0x039C, c.xlView, 9, 2, 100, 100, 0)) +
                                 Rec(rt::kPane, PanePayload(1200, 800, 10, 3, 3, c.paneFlags)) + Rec(rt::kEndWsView) +
                                 Rec(rt::kEndWsViews) + kAfter;
        // Copied, not bound by reference: the sheet returned by SheetModel is gone at the end of
        // this statement.
        const model::SheetView v = *SheetModel(Read(text), 1).views[0];
        // The flags are widened to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(v.panes->state, c.state) << int{c.paneFlags};
        EXPECT_EQ(v.mode, c.mode) << c.xlView;
        EXPECT_EQ(v.topLeft, (CellRef{3, 10}));
        EXPECT_FALSE(v.tabSelected);
    }
}

TEST(SheetPart, ChangedFieldsAreRewrittenInPlace) {
    // Gridlines off, a reserved flag bit and a custom grid colour are kept.
    std::string payload = Hex(SheetViewPayload(0x8058, 2, 90, 3, 75, 0, 0));
    // Byte 14 holds the grid colour, which the builder sets to 64. Another value shows that the
    // edit keeps what is stored instead of writing the default.
    payload[14] = 12;
    const std::string text = kBegin + Rec(rt::kBeginWsViews) + EncodeRecord(rt::kBeginWsView, payload) +
                             Rec(rt::kEndWsView) + Rec(rt::kEndWsViews) + kAfter;
    // Changes each field the test expects to be rewritten: the selected flag, mode, top-left cell
    // and both zooms. The rest of the payload has to survive.
    const std::string saved = Saved(text, SheetKind::Worksheet, [](model::Sheet& s) {
        model::SheetView& v = *s.views[0];
        v.tabSelected = false;
        v.mode = model::ViewMode::Normal;
        v.topLeft = {1, 1};
        v.zoom = 100;
        v.zoomNormal = 100;
    });
    std::string expected = payload;
    expected[0] = 0x18;                              // fSelected cleared, other bits as they were
    // Three 32-bit fields side by side: the view mode at offset 2, the top row at 6 and the left
    // column at 10.
    expected.replace(2, 12, std::string(12, '\0'));  // normal view, row 0, column 0
    // 0x0064 is 100, stored low byte first, at offset 18 for the current zoom and 20 for the
    // normal view's.
    expected.replace(18, 4, Hex("6400 6400"));       // zoom 100, remembered for normal view
    EXPECT_EQ(ToHex(saved), ToHex(kBegin + Rec(rt::kBeginWsViews) + EncodeRecord(rt::kBeginWsView, expected) +
                                  Rec(rt::kEndWsView) + Rec(rt::kEndWsViews) + kAfter));
}

TEST(SheetPart, UnchangedViewsWriteNothing) {
    const SheetPart part = Read(kFrozen);
    const model::Sheet sheet = SheetModel(part, 1);
    // Equal models must give no edit at all, not an edit that happens to write the same bytes.
    EXPECT_FALSE(SheetPartEdit(part, sheet, sheet));
}

TEST(SheetPart, ChangedSelectionsAreReencodedAndRemovedOnesDropped) {
    const std::string saved = Saved(kFrozen, SheetKind::Worksheet, [](model::Sheet& s) {
        model::SheetView& v = *s.views[0];
        // Column 5, row 4 in the model is stored as row 3, column 4, the first cell that is not
        // frozen with 3 rows and 4 columns.
        v.panes->topLeft = CellRef{5, 4};
        // Drops the bottom-right selection. The remaining one is then moved to that pane but keeps
        // A1 as its cell, so the first record is rewritten with pane 0 and the second disappears.
        v.selections.resize(1);
        v.selections[0].pane = model::Pane::BottomRight;
    });
    // The view record itself is expected unchanged, because only its pane and selections were
    // altered.
    const std::string expected = kBegin + kProp + kDim + Rec(rt::kBeginWsViews) + kFrozenView +
                                 Rec(rt::kPane, PanePayload(4, 3, 3, 4, 0, 3)) +
                                 Rec(rt::kSel, SelPayload(0, 0, 0, 1)) + Rec(rt::kEndWsView) + Rec(rt::kEndWsViews) +
                                 kAfter;
    EXPECT_EQ(ToHex(saved), ToHex(expected));
    EXPECT_EQ(Rec(rt::kSel, SelPayload(0, 0, 0, 1)).size(), 3u + 36u);  // A1 alone: 36 bytes
}

TEST(SheetPart, AddedPanesAndSelectionsGoAfterTheViewsRecords) {
    // Left at its defaults, which are written as the top-left pane with A1 as both active cell and
    // only range, the same bytes as newSel.
    model::Selection a1;
    model::Panes frozenRow;
    frozenRow.state = model::PaneState::Frozen;
    // No top-left cell is given for the pane, yet newPane expects row 1, column 0: the first cell
    // below the one frozen row.
    frozenRow.ySplit = 1;
    frozenRow.active = model::Pane::BottomLeft;
    const std::string view = Rec(rt::kBeginWsView, SheetViewPayload(0x039C, 0, 0, 0, 100, 0, 0));
    const std::string open = kBegin + Rec(rt::kBeginWsViews) + view;
    const std::string close = Rec(rt::kEndWsView) + Rec(rt::kEndWsViews) + kAfter;
    const std::string newPane = Rec(rt::kPane, PanePayload(0, 1, 1, 0, 2, 3));
    const std::string newSel = Rec(rt::kSel, SelPayload(3, 0, 0, 1));
    // Nothing yet: pane, then selection, right after the view's first record.
    EXPECT_EQ(ToHex(Saved(open + close, SheetKind::Worksheet,
                          [&](model::Sheet& s) {
                              s.views[0]->panes = frozenRow;
                              s.views[0]->selections.push_back(a1);
                          })),
              ToHex(open + newPane + newSel + close));
    // A pane and a selection: the new selection after the last one.
    const std::string pivot = Rec(0x2C2, "00000000");  // a record of the view we do not read
    // The unread record must stay behind both selections. Appending the new one at the end of the
    // view would put it after pivot and break the order of records.
    EXPECT_EQ(ToHex(Saved(open + newPane + newSel + pivot + close, SheetKind::Worksheet,
                          [&](model::Sheet& s) { s.views[0]->selections.push_back(a1); })),
              ToHex(open + newPane + newSel + newSel + pivot + close));
    // The pane removed, the selection kept.
    EXPECT_EQ(ToHex(Saved(open + newPane + newSel + close, SheetKind::Worksheet,
                          [&](model::Sheet& s) { s.views[0]->panes.reset(); })),
              ToHex(open + newSel + close));
}

// A new view as Excel writes one: default flags with the tab selected,
// grid colour 64, zooms, window index.
const std::string kNewView =
    "89 01 1e dc 03 00000000 00000000 00000000 40 00 0000 6400 6400 0000 0000 01000000";
// What the default selection that NewView adds is written as: pane 3, cell A1, one range.
const std::string kNewSelection = Rec(rt::kSel, SelPayload(3, 0, 0, 1));

// The selected tab sets this view apart from a default one, which is not worth writing: the test
// of missing blocks expects no change for a plain SheetView.
model::SheetView NewView() {
    model::SheetView v;
    v.tabSelected = true;
    v.zoom = 100;
    v.zoomNormal = 100;
    v.selections.emplace_back();
    return v;
}

TEST(SheetPart, ViewForAWindowWithoutOneIsAddedAtTheBlocksEnd) {
    // With two windows the sheet has a second slot that starts empty, since the only view in
    // kFrozen belongs to window 0. Filling it must add a view and leave the first one's bytes
    // alone.
    const std::string saved =
        Saved(kFrozen, SheetKind::Worksheet, [](model::Sheet& s) { s.views[1] = NewView(); }, 2);
    const std::string expected = kBegin + kProp + kDim + Rec(rt::kBeginWsViews) + kFrozenView + kFrozenPane +
                                 kSelTopLeft + kSelBottomRight + Rec(rt::kEndWsView) + Hex(kNewView) +
                                 kNewSelection + Rec(rt::kEndWsView) + Rec(rt::kEndWsViews) + kAfter;
    EXPECT_EQ(ToHex(saved), ToHex(expected));
}

TEST(SheetPart, MissingViewsBlockIsInsertedWhereTheGrammarPutsIt) {
    std::string newView = kNewView;
    // The last eight digits are the window index, 01000000 in kNewView. The cases here fill slot
    // 0, so the index has to be 0 as well.
    newView.replace(newView.size() - 8, 8, "00000000");  // window 0
    const std::string block = Rec(rt::kBeginWsViews) + Hex(newView) + kNewSelection + Rec(rt::kEndWsView) +
                              Rec(rt::kEndWsViews);
    // The block goes after the last of the leading records that is present: dimensions, else
    // properties, else the first record. The sheet kind varies too, to show that dialog and macro
    // sheets get the same worksheet-style block.
    const struct {
        const char* what;
        std::string head;  // the records before the block
        SheetKind kind;
    } cases[] = {
        {"after the dimensions", kBegin + kProp + kDim, SheetKind::Worksheet},
        {"dialog sheet: after the properties", kBegin + kProp, SheetKind::Dialogsheet},
        {"after the first record", kBegin, SheetKind::Macrosheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.head + kAfter;
        // Makes sure the case really starts without a block, otherwise the insertion below would
        // not be tested.
        EXPECT_FALSE(Read(text, c.kind).hasViews);
        EXPECT_EQ(ToHex(Saved(text, c.kind, [](model::Sheet& s) { s.views[0] = NewView(); })),
                  ToHex(c.head + block + kAfter));
        // The defaults need no view at all.
        EXPECT_EQ(Saved(text, c.kind, [](model::Sheet& s) { s.views[0] = model::SheetView{}; }), text);
    }
}

TEST(SheetPart, ChartSheetViews) {
    const std::string head = kBegin + Rec(rt::kCsProp, "0000000000000000ffffffffffffffff00000000");
    const std::string tail = Rec(0x226, "0400000072004900640031000000") + Rec(rt::kEndSheet);
    // Zoom to fit (bit 1) at 160 %, as Excel wrote it.
    const std::string text = head + Rec(rt::kBeginCsViews) + Rec(rt::kBeginCsView, "0200 a0000000 00000000") +
                             Rec(rt::kEndCsView) + Rec(rt::kEndCsViews) + tail;
    // The 10-byte payload is two bytes of flags, four of zoom (0xa0 is 160) and four of window
    // index. The flags are 2, so bit 0, the selected bit of chart views, is clear.
    const model::SheetView v = *SheetModel(Read(text, SheetKind::Chartsheet), 1).views[0];
    EXPECT_FALSE(v.tabSelected);
    EXPECT_EQ(v.zoom, 160);
    // Selecting the tab turns flags 2 into 3: bit 0 is added and zoom to fit is kept, though the
    // model does not show it. In a worksheet view the selected bit is 0x40 instead.
    EXPECT_EQ(ToHex(Saved(text, SheetKind::Chartsheet,
                          [](model::Sheet& s) {
                              s.views[0]->tabSelected = true;
                              s.views[0]->zoom = 100;
                          })),
              ToHex(head + Rec(rt::kBeginCsViews) + Rec(rt::kBeginCsView, "0300 64000000 00000000") +
                    Rec(rt::kEndCsView) + Rec(rt::kEndCsViews) + tail));
    // Without views: a new chart views block after the chart properties.
    model::SheetView selected;
    // The zoom is left at its default, which the new record must hold as 100 (0x64).
    selected.tabSelected = true;
    EXPECT_EQ(ToHex(Saved(head + tail, SheetKind::Chartsheet, [&](model::Sheet& s) { s.views[0] = selected; })),
              ToHex(head + Rec(rt::kBeginCsViews) + Rec(rt::kBeginCsView, "0100 64000000 00000000") +
                    Rec(rt::kEndCsView) + Rec(rt::kEndCsViews) + tail));
}

TEST(SheetPart, ViewsAreMatchedToWindowsByIndex) {
    // Window 1's view first, then two views of window 0: the first counts.
    const std::string view1 = Rec(rt::kBeginWsView, SheetViewPayload(0x039C, 0, 5, 0, 90, 0, 1));
    // Differs from extra in row and zoom, so the checks can tell which of window 0's two views was
    // taken: 80 is the first, 70 the second.
    const std::string view0 = Rec(rt::kBeginWsView, SheetViewPayload(0x039C, 0, 6, 0, 80, 0, 0));
    const std::string extra = Rec(rt::kBeginWsView, SheetViewPayload(0x039C, 0, 7, 0, 70, 0, 0));
    // Window 9 does not exist when two windows are asked for. The view is no error: it has no slot
    // in the model and its bytes stay in the part.
    const std::string stray = Rec(rt::kBeginWsView, SheetViewPayload(0x039C, 0, 8, 0, 60, 0, 9));
    const std::string end = Rec(rt::kEndWsView);
    const std::string text = kBegin + Rec(rt::kBeginWsViews) + view1 + end + view0 + end + extra + end + stray + end +
                             Rec(rt::kEndWsViews) + kAfter;
    const model::Sheet sheet = SheetModel(Read(text), 2);
    EXPECT_EQ(sheet.views[0]->zoom, 80);
    EXPECT_EQ(sheet.views[1]->zoom, 90);
    // The edit has to find its record by window index, not by position: slot 0 is the second view
    // in the block. The other three views must come back byte for byte.
    const std::string saved = Saved(text, SheetKind::Worksheet, [](model::Sheet& s) { s.views[0]->zoom = 100; }, 2);
    EXPECT_EQ(ToHex(saved), ToHex(kBegin + Rec(rt::kBeginWsViews) + view1 + end +
                                  Rec(rt::kBeginWsView, SheetViewPayload(0x039C, 0, 6, 0, 100, 0, 0)) + end + extra +
                                  end + stray + end + Rec(rt::kEndWsViews) + kAfter));
}

TEST(SheetPart, MalformedViewsAreRefused) {
    const std::string open = kBegin + Rec(rt::kBeginWsViews);
    const std::string view = Rec(rt::kBeginWsView, SheetViewPayload(0x039C, 0, 0, 0, 100, 0, 0));
    std::string lyingCount = Hex(SelPayload(3, 0, 0, 1));
    // Byte 16 is the low byte of the count. Two ranges need 20 + 32 = 52 bytes, but the payload
    // has 36, so trusting the count would read past its end.
    lyingCount[16] = 2;  // two ranges said, one there
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Each text breaks one rule: the nesting of begin and end records, the smallest payload size,
    // a finite split, the pane before the selections, or the part's first record. The cut-short
    // case keeps 17 of the view's 30 payload bytes after its 3-byte header.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"views block never ends", open + view + Rec(rt::kEndWsView) + Rec(0x91) + Rec(0x92) + Rec(rt::kEndSheet)},
        {"view never ends", open + view + Rec(rt::kEndWsViews) + kAfter},
        {"end without a view", open + Rec(rt::kEndWsView) + Rec(rt::kEndWsViews) + kAfter},
        {"selection count lies", open + view + EncodeRecord(rt::kSel, lyingCount) + Rec(rt::kEndWsView) +
                                     Rec(rt::kEndWsViews) + kAfter},
        {"short view", open + Rec(rt::kBeginWsView, "dc03 00000000") + Rec(rt::kEndWsView) + Rec(rt::kEndWsViews)},
        {"short pane", open + view + Rec(rt::kPane, "00000000") + Rec(rt::kEndWsView) + Rec(rt::kEndWsViews)},
        // Neither has a position, and a NaN split read as a change on every save.
        {"split not a number", open + view + Rec(rt::kPane, PanePayload(0, kNaN, 1, 0, 2, 0)) + Rec(rt::kEndWsView) +
                                   Rec(rt::kEndWsViews) + kAfter},
        {"infinite split", open + view + Rec(rt::kPane, PanePayload(kInfinity, 0, 1, 0, 2, 0)) + Rec(rt::kEndWsView) +
                               Rec(rt::kEndWsViews) + kAfter},
        {"pane after a selection", open + view + Rec(rt::kSel, SelPayload(3, 0, 0, 1)) +
                                       Rec(rt::kPane, PanePayload(0, 1, 1, 0, 2, 3)) + Rec(rt::kEndWsView) +
                                       Rec(rt::kEndWsViews)},
        {"record cut short", open + view.substr(0, 20)},
        {"not a sheet", Rec(rt::kBeginBook) + Rec(rt::kBeginWsViews)},
        {"empty part", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only Read is called, so damage has to be refused before a model exists that could be
        // edited and saved.
        EXPECT_THROW(Read(c.text), Error);
    }
}

}  // namespace
}  // namespace engine::xlsb
