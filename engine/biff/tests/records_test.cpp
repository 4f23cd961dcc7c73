// Each view record against exact bytes, as Excel and the format's
// documentation write them.
#include <gtest/gtest.h>

#include "engine/model/stored_values.h"

#include "engine/biff/bound_sheet.h"
#include "engine/biff/error.h"
#include "engine/biff/pane_selection.h"
#include "engine/biff/window1.h"
#include "engine/biff/window2.h"
#include "engine/biff/zoom_records.h"
#include "memory_stream.h"

namespace engine::biff {
namespace {

using testing::Hex;

TEST(Window1, ReadsAndPatchesTabsKeepingTheRest) {
    // sheetjs-freeze.xls: fourth sheet active, one tab selected, ratio 600.
    const std::string stored = Hex("ff7f ff7f 7035 8322 3800 0300 0000 0100 5802");
    // The active tab is the word at byte 10 (3) and the first visible tab the word at byte 12 (0).
    EXPECT_EQ(ReadWindow1(stored), (model::Window{3, 0}));
    EXPECT_EQ(PatchWindow1(stored, {0, 0}, 1), Hex("ff7f ff7f 7035 8322 3800 0000 0000 0100 5802"));
    // The third argument goes to the word at byte 14, the count of selected tabs. Window position,
    // size, flags and the ratio 0x0258 = 600 come through unchanged.
    EXPECT_EQ(PatchWindow1(stored, {1, 2}, 3), Hex("ff7f ff7f 7035 8322 3800 0100 0200 0300 5802"));
    // 70000 does not fit the 16-bit tab field; it must throw rather than be stored as 4464.
    EXPECT_THROW(PatchWindow1(stored, {70000, 0}, 1), Error);
}

TEST(Window2, PatchesFieldsAndKeepsJunk) {
    // poi-FormulaEvalTestData.xls: the unused field holds 108, kept as it is.
    const std::string stored = Hex("b606 0000 0000 4000 0000 0000 4600 6c00 0000");
    // Little-endian words: flags at byte 0, top row at 2, left column at 4, page break zoom at 10,
    // normal zoom at 12 (0x46 = 70).
    Window2 w = ReadWindow2(stored);
    EXPECT_EQ(w.flags, 0x06B6);
    EXPECT_EQ(w.zoomNormal, 70);
    EXPECT_EQ(w.zoomPageBreak, 0);
    w.flags = 0x00B6;
    w.top = 0x1234;
    w.left = 3;
    w.zoomNormal = 100;
    EXPECT_EQ(WriteWindow2(stored, w), Hex("b600 3412 0300 4000 0000 0000 6400 6c00 0000"));

    // Chart sheets and BIFF5: 10 bytes, no remembered zooms.
    const Window2 chart = ReadWindow2(Hex("7f08 0000 0000 0000 0000"));
    EXPECT_FALSE(chart.zoomNormal);
    // The stored length decides what is written: both zooms are given as 100, yet a 10-byte
    // payload has no room for them and stays 10 bytes long.
    EXPECT_EQ(WriteWindow2(Hex("7f08 0000 0000 0000 0000"), {0x0A7F, 0, 0, 100, 100}), Hex("7f0a 0000 0000 0000 0000"));
    EXPECT_THROW(ReadWindow2(Hex("b6")), Error);
}

// The record holds numerator and denominator as 16-bit words in lowest terms: 85/100 becomes
// 17/20, thus 0x11 and 0x14, and 400/100 becomes 4/1.
TEST(Scl, ZoomAsReducedFraction) {
    const struct {
        int zoom;
        const char* bytes;
    } cases[] = {{100, "0100 0100"}, {70, "0700 0a00"}, {160, "0800 0500"}, {85, "1100 1400"}, {88, "1600 1900"},
                 {400, "0400 0100"}, {10, "0100 0a00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SclPayload(c.zoom), Hex(c.bytes)) << c.zoom;
        EXPECT_EQ(ReadScl(Hex(c.bytes)), c.zoom) << c.zoom;
    }
    EXPECT_EQ(ReadScl(Hex("5700 6400")), 87);  // sheetjs-CRLFR9.XLS: 87/100
    // 1/3 is 33.33 percent, so a fraction from another writer need not be a whole percentage.
    EXPECT_EQ(ReadScl(Hex("0100 0300")), 33);
    // A zero or negative part gives no usable zoom: 9cff is 0xFF9C, or -100 as a signed word.
    // Reading reports it by a marker value, while writing a bad zoom throws.
    for (const char* nonsense : {"0000 6400", "6400 0000", "9cff 6400", "6400 9cff"})
        EXPECT_EQ(ReadScl(Hex(nonsense)), model::kZoomOutOfRange) << nonsense;
    // 9 and 401 lie just outside the range; its ends, 10 and 400, are in the table above.
    EXPECT_THROW(SclPayload(9), Error);
    EXPECT_THROW(SclPayload(401), Error);
}

TEST(Plv, ReadsPatchesAndCreates) {
    // poi-AmpersandHeader.xls: page layout at 100, rulers shown.
    const std::string stored = Hex("8b08 0000 0000 0000 0000 0000 6400 0300");
    EXPECT_EQ(ReadPlv(stored).zoom, 100);
    EXPECT_TRUE(ReadPlv(stored).pageLayout);
    // Bit 0 of the last word is page layout and bit 1 the ruler. Only bit 0 follows the argument,
    // so 3 becomes 2 here and 0x6a becomes 0x6b below.
    EXPECT_EQ(WritePlv(stored, {100, false}), Hex("8b08 0000 0000 0000 0000 0000 6400 0200"));
    // Junk in the unused bits stays.
    EXPECT_EQ(WritePlv(Hex("8b08 0000 0000 0000 0000 0000 0000 6a00"), {75, true}),
              Hex("8b08 0000 0000 0000 0000 0000 4b00 6b00"));
    EXPECT_EQ(NewPlvPayload({0, true}), Hex("8b08 0000 0000 0000 0000 0000 0000 0300"));
}

TEST(Pane, ReadsAndWrites) {
    // sheetjs-freeze.xls: frozen at B2, bottom-right pane active.
    const std::string stored = Hex("0100 0100 0100 0100 0000");
    const PaneRecord p = ReadPane(stored);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 1);
    // The record stores row then column from 0; CellRef is column then row from 1.
    EXPECT_EQ(p.topLeft, (model::CellRef{2, 2}));
    EXPECT_EQ(p.active, model::Pane::BottomRight);
    // 0x121b is 4635. The active pane takes only the low byte of the last word, so the 0xee beside
    // it survives.
    EXPECT_EQ(WritePane(Hex("0000 1b12 c804 0000 02ee"), {0, 4635, {1, 1}, model::Pane::BottomLeft}),
              Hex("0000 1b12 0000 0000 02ee"));
    // With no stored payload a whole new one is made. Column 3, row 4 is written as row 3, column
    // 2.
    EXPECT_EQ(WritePane({}, {2, 3, {3, 4}, model::Pane::BottomRight}), Hex("0200 0300 0300 0200 0000"));
    EXPECT_THROW(WritePane({}, {-1, 0, {1, 1}, model::Pane::TopLeft}), Error);
}

TEST(Selection, ReadsAndWrites) {
    const std::string a1 = Hex("03 0000 0000 0000 0100 0000 0000 00 00");
    const model::Selection s = ReadSelection(a1);
    EXPECT_EQ(s, model::Selection{});
    // The default selection is A1 in the upper-left pane, whose number is 3 and not 0.
    EXPECT_EQ(SelectionPayload(model::Selection{}), a1);

    // Two ranges, the active cell in the second: C3:D4 and F10 (pane 1).
    const std::string two = Hex("01 0900 0500 0100 0200 0200 0300 02 03 0900 0900 05 05");
    const model::Selection t = ReadSelection(two);
    EXPECT_EQ(t.pane, model::Pane::TopRight);
    EXPECT_EQ(t.activeCell, (model::CellRef{6, 10}));
    EXPECT_EQ(t.activeRange, 1u);
    EXPECT_EQ(t.ranges, (std::vector<model::CellRange>{{{3, 3}, {4, 4}}, {{6, 10}, {6, 10}}}));
    EXPECT_EQ(SelectionPayload(t), two);

    // Ranges that run on into a CONTINUE: the model cannot hold them.
    EXPECT_TRUE(ReadSelection(Hex("03 0000 0000 0000 0200 0000 0000 00 00")).ranges.empty());
    // An unknown pane number reads as the upper-left pane.
    EXPECT_EQ(ReadSelection(Hex("07 0000 0000 0000 0100 0000 0000 00 00")).pane, model::Pane::TopLeft);

    model::Selection far;
    far.activeCell = {257, 1};
    EXPECT_THROW(SelectionPayload(far), Error);
    // Assigning the whole cell puts the column back to 1, so the row alone must cause this error.
    // The limits are 256 columns and 65536 rows.
    far.activeCell = {1, 65537};
    EXPECT_THROW(SelectionPayload(far), Error);
}

TEST(BoundSheet, NamesVisibilityAndPosition) {
    BoundSheet compressed{{0, 0x85, 0, Hex("873c0000 00 00 07 00") + "Visible"}, 0, 0, 0, {}};
    DecodeName(compressed, Biff::V8, 1200);
    EXPECT_EQ(compressed.name, "Visible");

    // Flag 01 means two-byte characters, and the length 2 counts characters, not bytes. Names come
    // out as UTF-8.
    BoundSheet wide{{0, 0x85, 0, Hex("00000000 00 00 02 01 e565 2c67")}, 0, 0, 0, {}};  // 日本
    DecodeName(wide, Biff::V8, 1200);
    EXPECT_EQ(wide.name, "\xE6\x97\xA5\xE6\x9C\xAC");

    // BIFF5 has no flags byte: the characters follow the length at once and are decoded by the
    // code page.
    BoundSheet cp1252{{0, 0x85, 0, Hex("00000000 00 00 03 80 e9 41")}, 0, 0, 0, {}};
    DecodeName(cp1252, Biff::V5, 1252);
    // The literal is split because "\xA9A" would be read as one longer hex escape.
    EXPECT_EQ(cp1252.name, "\xE2\x82\xAC\xC3\xA9" "A");

    // Here the length counts bytes: 4 for two double-byte characters.
    BoundSheet sjis{{0, 0x85, 0, Hex("00000000 00 00 04 93fa 967b")}, 0, 0, 0, {}};
    DecodeName(sjis, Biff::V5, 932);
    EXPECT_EQ(sjis.name, "\xE6\x97\xA5\xE6\x9C\xAC");

    // The length claims 9 characters but 3 are there; the name is what is present.
    BoundSheet cut{{0, 0x85, 0, Hex("00000000 00 00 09 00") + "abc"}, 0, 0, 0, {}};
    DecodeName(cut, Biff::V8, 1200);
    EXPECT_EQ(cut.name, "abc");

    // hsState keeps its unused bits; lbPlyPos is rewritten.
    const std::string stored = Hex("873c0000 fd 00 01 00 41");
    // Visibility is the low two bits: 0xfd ends in 01, hidden. Patching keeps the upper six,
    // giving 0xfc for visible and 0xfe for very hidden.
    EXPECT_EQ(VisibilityOf(0xfd), model::Visibility::Hidden);
    EXPECT_EQ(PatchBoundSheet(stored, model::Visibility::Visible, 0x12345678), Hex("78563412 fc 00 01 00 41"));
    EXPECT_EQ(PatchBoundSheet(stored, model::Visibility::VeryHidden, 0x3c87), Hex("873c0000 fe 00 01 00 41"));
    // The same state and position must give back identical bytes.
    EXPECT_EQ(PatchBoundSheet(stored, model::Visibility::Hidden, 0x3c87), stored);
}

}  // namespace
}  // namespace engine::biff
