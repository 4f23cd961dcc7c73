// The stream to the model and back: what is read, which edits a change
// makes, and that every absolute offset still lands on its record after
// records grow or shrink.
#include <gtest/gtest.h>

#include "engine/model/stored_values.h"

#include <random>

#include "engine/biff/book.h"
#include "engine/biff/record_ids.h"
#include "engine/model/view_differences.h"
#include "memory_stream.h"
#include "model_print.h"
#include "tidy.h"

namespace engine::biff {
namespace {

using namespace testing;
using model::CellRef;

const std::string kWindow1 = Record(rt::kWindow1, Hex("0000 0000 0040 0020 3800 0100 0000 0200 5802"));
std::string Window2(const char* flags) {
    return Record(rt::kWindow2, Hex(flags) + Hex("0000 0000 4000 0000 0000 0000 1600 0000"));
}
const std::string kA1 = Record(rt::kSelection, Hex("03 0000 0000 0000 0100 0000 0000 00 00"));
// A cell table: INDEX, DEFCOLWIDTH, a row, a cell, a DBCELL.
std::vector<std::string> CellTable() {
    return {Record(rt::kIndex, std::string(20, '\0')), Record(0x0055, U16(8)), Record(0x0208, std::string(16, '\0')),
            Record(0x027E, std::string(10, '\0')), Record(0x00D7, std::string(6, '\0'))};
}
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sheet 1 is active and grouped with sheet 2; sheet 1 scrolled, in
// page-break preview at 85 with a two-range selection; sheet 2 frozen at
// B2; a chart with a zoom before and in its view; a sheet without WINDOW2.
std::string Sample() {
    return BuildStream(
        {kWindow1},
        {{"Cover", dt::kWorksheet, 0, With(CellTable(), {Window2("b600"), kA1})},
         {"Data", dt::kWorksheet, 0,
          With(CellTable(), {Window2("b60e"), Record(rt::kScl, Hex("1100 1400")),
                             Record(rt::kSelection, Hex("03 0900 0500 0100 0200 0200 0300 02 03 0900 0900 05 05")),
                             Record(0x00E5, U16(0))})},
         {"Frozen", dt::kWorksheet, 1,
          With(CellTable(), {Window2("be03"), Record(rt::kPlv, Hex("8b08 0000 0000 0000 0000 0000 0000 0200")),
                             Record(rt::kPane, Hex("0100 0100 0100 0100 0000")), kA1,
                             Record(rt::kSelection, Hex("01 0000 0100 0000 0100 0000 0000 01 01")),
                             Record(rt::kSelection, Hex("02 0100 0000 0000 0100 0100 0100 00 00")),
                             Record(rt::kSelection, Hex("00 0400 0400 0000 0100 0400 0400 04 04"))})},
         {"Chart", dt::kChart, 0,
          {Record(rt::kScl, Hex("0800 0500")), Record(rt::kWindow2, Hex("7f08 0000 0000 0000 0000")),
           Record(rt::kScl, Hex("0800 0500"))}},
         {"Bare", dt::kWorksheet, 2, With(CellTable(), {Record(0x00E5, U16(0))})}});
}

struct Opened {
    explicit Opened(std::string bytes) : stream(std::move(bytes)), reader(stream), layout(ScanWorkbookStream(reader)),
                                         views(ReadBook(layout)) {}
    std::string Edited(const model::WorkbookViews& after) {
        return ApplyEdits(stream.Bytes(), BookEdits(layout, reader, views, after));
    }
    MemoryStream stream;
    RecordReader reader;
    WorkbookStream layout;
    model::WorkbookViews views;
};

TEST(Book, ReadsTheModel) {
    Opened book(Sample());
    const model::WorkbookViews& v = book.views;
    ASSERT_EQ(v.windows.size(), 1u);
    EXPECT_EQ(v.windows[0], (model::Window{1, 0}));
    ASSERT_EQ(v.sheets.size(), 5u);
    EXPECT_EQ(v.sheets[3].kind, model::SheetKind::Chartsheet);
    EXPECT_EQ(v.sheets[2].visibility, model::Visibility::Hidden);
    EXPECT_EQ(v.sheets[4].visibility, model::Visibility::VeryHidden);
    EXPECT_FALSE(v.sheets[4].views[0]);

    const model::SheetView& data = *v.sheets[1].views[0];
    EXPECT_TRUE(data.tabSelected);
    EXPECT_EQ(data.mode, model::ViewMode::PageBreakPreview);
    EXPECT_EQ(data.zoom, 85);
    EXPECT_EQ(data.zoomNormal, 0);
    EXPECT_EQ(data.zoomPageBreak, 0);
    EXPECT_EQ(data.zoomPageLayout, std::nullopt);
    ASSERT_EQ(data.selections.size(), 1u);
    EXPECT_EQ(data.selections[0].ranges.size(), 2u);

    const model::SheetView& frozen = *v.sheets[2].views[0];
    EXPECT_TRUE(frozen.tabSelected);
    EXPECT_EQ(frozen.mode, model::ViewMode::Normal);
    EXPECT_EQ(frozen.zoomPageLayout, 0);
    ASSERT_TRUE(frozen.panes);
    EXPECT_EQ(frozen.panes->state, model::PaneState::Frozen);
    EXPECT_EQ(frozen.panes->topLeft, (CellRef{2, 2}));
    EXPECT_EQ(frozen.panes->active, model::Pane::BottomRight);
    EXPECT_EQ(frozen.selections.size(), 4u);
    EXPECT_EQ(frozen.selections[3].activeCell, (CellRef{5, 5}));

    const model::SheetView& chart = *v.sheets[3].views[0];
    EXPECT_EQ(chart.zoom, 160);
    EXPECT_FALSE(chart.tabSelected);  // its junk flags are no selection
    EXPECT_EQ(chart.mode, model::ViewMode::Normal);
}

TEST(Book, UnchangedWritesNothing) {
    Opened book(Sample());
    EXPECT_TRUE(BookEdits(book.layout, book.reader, book.views, book.views).empty());
}

TEST(Book, TidyShrinksAndGrowsWithEveryOffsetFixed) {
    Opened book(Sample());
    ASSERT_EQ(CheckOffsets(book.stream.Bytes()), "");
    model::WorkbookViews tidy = book.views;
    Tidy(tidy);
    const std::string out = book.Edited(tidy);

    // The two-range selection became A1 (6 bytes less), the sheet without
    // WINDOW2 got a view block (more), so later sheets moved.
    EXPECT_NE(out.size(), book.stream.Bytes().size());
    EXPECT_EQ(CheckOffsets(out), "");
    Opened again(out);
    EXPECT_EQ(Normalised(again.views), Normalised(tidy));

    // Records in the order the format puts them, everything else kept.
    const auto find = [&](const std::string& needle) { return out.find(needle) != std::string::npos; };
    EXPECT_TRUE(find(Record(rt::kWindow2, Hex("b600 0000 0000 4000 0000 0000 6400 0000 0000")) + kA1 + Record(0x00E5, U16(0))));
    // The chart keeps its junk flags, loses its selection and has both SCLs at 1/1.
    EXPECT_TRUE(find(Record(rt::kScl, Hex("0100 0100")) + Record(rt::kWindow2, Hex("7f08 0000 0000 0000 0000")) +
                     Record(rt::kScl, Hex("0100 0100"))));
    // The first sheet is active and alone selected: fSelected and fPaged.
    EXPECT_TRUE(find(Record(rt::kWindow2, Hex("b606 0000 0000 4000 0000 0000 6400 1600 0000")) + kA1));
    // Data: out of page-break preview, neither selected nor shown; SCL 1/1 in place.
    EXPECT_TRUE(find(Record(rt::kWindow2, Hex("b600 0000 0000 4000 0000 0000 6400 1600 0000")) +
                     Record(rt::kScl, Hex("0100 0100")) + kA1 + Record(0x00E5, U16(0))));
    // WINDOW1: first tab active, one tab selected, the rest kept.
    EXPECT_TRUE(find(Record(rt::kWindow1, Hex("0000 0000 0040 0020 3800 0000 0000 0100 5802"))));
}

TEST(Book, InsertsMissingRecordsInTheirPlaces) {
    Opened book(Sample());
    model::WorkbookViews after = book.views;
    model::SheetView& cover = *after.sheets[0].views[0];
    cover.mode = model::ViewMode::PageLayout;
    cover.zoom = 75;
    cover.panes = model::Panes{model::PaneState::Frozen, 0, 3, std::nullopt, model::Pane::BottomLeft};
    cover.selections.push_back({model::Pane::BottomLeft, {1, 4}, 0, {{{1, 4}, {1, 4}}}});
    const std::string out = book.Edited(after);
    EXPECT_EQ(CheckOffsets(out), "");
    Opened again(out);
    model::WorkbookViews expected = after;
    expected.sheets[0].views[0]->zoomPageLayout = 0;
    expected.sheets[0].views[0]->panes->topLeft = CellRef{1, 4};
    EXPECT_EQ(again.views, expected);
    EXPECT_NE(out.find(Record(rt::kWindow2, Hex("be01 0000 0000 4000 0000 0000 0000 1600 0000")) +
                       Record(rt::kPlv, Hex("8b08 0000 0000 0000 0000 0000 0000 0300")) +
                       Record(rt::kScl, Hex("0300 0400")) + Record(rt::kPane, Hex("0000 0300 0300 0000 0200")) + kA1 +
                       Record(rt::kSelection, Hex("02 0300 0000 0000 0100 0300 0300 00 00"))),
              std::string::npos);

    // And back: the panes go, the selection of the lower pane too.
    Opened reopened(out);
    const std::string back = reopened.Edited(book.views);
    EXPECT_EQ(CheckOffsets(back), "");
    Opened last(back);
    model::WorkbookViews expectedBack = book.views;
    expectedBack.sheets[0].views[0]->zoom = 100;              // the SCL stays, at 1/1
    expectedBack.sheets[0].views[0]->zoomPageLayout = 0;      // the PLV stays, not current
    EXPECT_EQ(last.views, expectedBack);
}

TEST(Book, ActivationMovesPagedAndSelectedFlags) {
    Opened book(Sample());
    model::WorkbookViews after = book.views;
    after.windows[0].activeTab = 2;
    after.sheets[1].views[0]->tabSelected = false;
    const std::string out = book.Edited(after);
    EXPECT_EQ(out.size(), book.stream.Bytes().size());  // all in place
    EXPECT_NE(out.find(Record(rt::kWindow1, Hex("0000 0000 0040 0020 3800 0200 0000 0100 5802"))), std::string::npos);
    EXPECT_NE(out.find(Window2("be07") + Record(rt::kPlv, Hex("8b08 0000 0000 0000 0000 0000 0000 0200"))), std::string::npos);
    EXPECT_NE(out.find(Window2("b608") + Record(rt::kScl, Hex("1100 1400"))), std::string::npos);
}

TEST(Book, RefusesWhatTheFormatCannotHold) {
    Opened book(Sample());
    const auto refused = [&](auto change) {
        model::WorkbookViews after = book.views;
        change(after);
        EXPECT_THROW(BookEdits(book.layout, book.reader, book.views, after), Error);
    };
    refused([](model::WorkbookViews& b) { b.sheets[1].views[0]->topLeft = {257, 1}; });
    refused([](model::WorkbookViews& b) { b.sheets[1].views[0]->zoom = 500; });
    refused([](model::WorkbookViews& b) { b.sheets.pop_back(); });
    refused([](model::WorkbookViews& b) { b.sheets[0].name = "Other"; });
    refused([](model::WorkbookViews& b) { b.windows.push_back({}); });

    // Two sheets on one substream.
    std::string shared = Sample();
    const std::size_t first = 20 + kWindow1.size(), second = first + 4 + 8 + 5;  // after BOF, WINDOW1, "Cover"
    ASSERT_EQ(shared.substr(second, 2), U16(rt::kBoundSheet));
    shared.replace(second + 4, 4, shared.substr(first + 4, 4));
    EXPECT_THROW(Opened{shared}, Error);

    const std::string window1 = Record(rt::kWindow1, Hex("0000 0000 0040 0020 3800 0000 0000 0100 5802"));
    Opened biff5(BuildStream({window1}, {{"A", dt::kWorksheet, 0, {Record(rt::kWindow2, Hex("b606 0000 0000 0000 0000")), kA1}}},
                             Biff::V5));
    model::WorkbookViews after = biff5.views;
    after.sheets[0].views[0]->mode = model::ViewMode::PageLayout;
    EXPECT_THROW(BookEdits(biff5.layout, biff5.reader, biff5.views, after), Error);
    // Nor page-break preview: the sheet would open in the normal view, so the
    // save is refused, not reported done. Remembered zooms have no place in
    // BIFF5 either and are left out, as Excel's own save in the format does.
    after.sheets[0].views[0]->mode = model::ViewMode::PageBreakPreview;
    EXPECT_THROW(BookEdits(biff5.layout, biff5.reader, biff5.views, after), Error);
    after.sheets[0].views[0]->mode = model::ViewMode::Normal;
    after.sheets[0].views[0]->zoomNormal = 100;
    after.sheets[0].views[0]->zoom = 100;
    EXPECT_TRUE(BookEdits(biff5.layout, biff5.reader, biff5.views, after).empty());
}

// Window blocks as Excel 2007 and later lay them out, with records of other
// types among the view records, and layouts no view can hold. Each is read
// (the view behind the other records found), tidied in place with every
// other record kept where it was, or refused with the sheet and the record.
TEST(Book, WindowBlocksWithOtherRecordsAmongTheViewRecords) {
    const std::string frt = Record(0x08C8, Hex("c808 0000 0000 0000 0000 0000 0000 0000 00"));  // a future record
    const std::string phonetic = Record(0x00EF, Hex("0000 0000 0000")), featHdr = Record(0x0867, Hex("6708 0000 0000 0000 0000 0000 0000 0200 0000 0001 00"));
    const std::string codeName = Record(0x01BA, Hex("0500 00 5368656574")), headerFooter = Record(0x089C, std::string(38, '\0'));
    const std::string b1 = Record(rt::kSelection, Hex("03 0000 0100 0000 0100 0000 0000 01 01"));
    const std::string c3 = Record(rt::kSelection, Hex("03 0200 0200 0000 0100 0200 0200 02 02"));
    const std::string layoutPlv = Record(rt::kPlv, Hex("8b08 0000 0000 0000 0000 0000 6400 0300"));
    const std::string scl150 = Record(rt::kScl, Hex("0300 0200"));
    const std::string frozenRows = Record(rt::kPane, Hex("0000 0b00 0b00 0000 0200"));
    const std::string userViewBegin = Record(0x01AA, std::string(64, '\0')), userViewEnd = Record(0x01AB, "");
    const std::string d4 = Record(rt::kSelection, Hex("03 0300 0300 0000 0100 0300 0300 03 03"));
    const struct Case {
        const char* name;
        std::vector<std::string> block;  // the sheet's records from WINDOW2 on
        const char* window2;             // its flags
        // Read: the zoom, the view and the active pane's cursor (R,C).
        int zoom;
        model::ViewMode mode;
        CellRef cursor;
        std::vector<std::string> tidied;  // the block after the tidy run, WINDOW2 aside
        const char* refusal;              // or the reason it is refused for
        int tidyZoom = 100;
    } cases[] = {
        {"future record right after WINDOW2", {frt, scl150, b1}, "b606", 150, model::ViewMode::Normal, {2, 1},
         {frt, Record(rt::kScl, Hex("0100 0100")), kA1}, nullptr},
        {"features, code name and page settings before PLV", {c3, phonetic, featHdr, codeName, headerFooter, layoutPlv},
         "b606", 100, model::ViewMode::PageLayout, {3, 3},
         {kA1, phonetic, featHdr, codeName, headerFooter, Record(rt::kPlv, Hex("8b08 0000 0000 0000 0000 0000 6400 0200"))},
         nullptr},
        {"frozen rows, the active lower pane without a selection", {frozenRows, kA1, Record(0x00E5, U16(0))}, "be06", 100,
         model::ViewMode::Normal, {1, 1},
         {frozenRows, kA1, Record(rt::kSelection, Hex("02 0000 0000 0000 0100 0000 0000 00 00")), Record(0x00E5, U16(0))},
         nullptr},
        {"a new zoom goes after the future record, before the selection", {frt, b1}, "b606", 100, model::ViewMode::Normal,
         {2, 1}, {frt, scl150, kA1}, nullptr, 150},
        {"a custom view's selection is its own", {b1, userViewBegin, d4, userViewEnd}, "b606", 100,
         model::ViewMode::Normal, {2, 1}, {kA1, userViewBegin, d4, userViewEnd}, nullptr},
        {"two PANE records", {frozenRows, frozenRows, kA1}, "be06", 0, {}, {}, {}, "PANE レコードが 2 つあります"},
        {"a zoom of 0/0: out of range, shown and written as 100", {Record(rt::kScl, Hex("0000 0000")), kA1}, "b606",
         model::kZoomOutOfRange, model::ViewMode::Normal, {1, 1}, {Record(rt::kScl, Hex("0100 0100")), kA1}, nullptr},
        {"a PANE cut short", {Record(rt::kPane, Hex("0000 0b00 0b00")), kA1}, "be06", 0, {}, {}, {},
         "PANE レコードを読めません（レコードが短すぎます）"},
        {"nine selections", std::vector<std::string>(9, kA1), "b606", 0, {}, {}, {}, "SELECTION レコードが 8 つより多くあります"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string window2 = Window2(c.window2);
        const std::string bytes = BuildStream({kWindow1}, {{"Data", dt::kWorksheet, 0, With(With(CellTable(), {window2}), c.block)}});
        if (c.refusal) {
            try {
                Opened{bytes};
                ADD_FAILURE() << "read";
            } catch (const UnreadableViews& e) {
                EXPECT_NE(std::string(e.what()).find("シート「Data」の表示を読めません: "), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
            continue;
        }
        Opened book(bytes);
        const model::SheetView& v = *book.views.sheets[0].views[0];
        EXPECT_EQ(v.zoom.value_or(100), c.zoom);
        EXPECT_EQ(v.mode, c.mode);
        const model::Pane active = v.panes ? v.panes->active : model::Pane::TopLeft;
        CellRef cursor{1, 1};
        for (const model::Selection& s : v.selections)
            if (s.pane == active) cursor = s.activeCell;
        EXPECT_EQ(cursor, c.cursor);

        model::WorkbookViews tidy = book.views;
        Tidy(tidy);
        tidy.sheets[0].views[0]->zoom = c.tidyZoom;
        const std::string out = book.Edited(tidy);
        EXPECT_EQ(CheckOffsets(out), "");
        // The sheet is the stream's last substream: its block ends the stream.
        std::string tidied;
        for (const std::string& r : c.tidied) tidied += r;
        tidied += Record(rt::kEof, "");
        ASSERT_GE(out.size(), tidied.size() + window2.size());
        EXPECT_EQ(out.substr(out.size() - tidied.size()), tidied);
        EXPECT_EQ(out.substr(out.size() - tidied.size() - window2.size(), 2), U16(rt::kWindow2));
        EXPECT_EQ(model::SavedDifferences(tidy, Opened(out).views), std::vector<model::ViewDifference>{});
    }
    // A view record before any WINDOW2 stands where no window's view holds it.
    const std::string early = BuildStream({kWindow1}, {{"Data", dt::kWorksheet, 0, With(CellTable(), {b1, Window2("b606"), kA1})}});
    EXPECT_THROW(Opened{early}, UnreadableViews);
}

TEST(Book, Biff5IndexOffsetsMove) {
    std::vector<std::string> table{Record(rt::kIndex, std::string(16, '\0')), Record(0x0055, U16(8)),
                                   Record(0x0208, std::string(16, '\0')), Record(0x00D7, std::string(6, '\0'))};
    const std::string bytes = BuildStream(
        {kWindow1},
        {{"A", dt::kWorksheet, 0, With(table, {Record(rt::kWindow2, Hex("b606 0000 0000 0000 0000")),
                                                Record(rt::kSelection, Hex("03 0000 0000 0000 0200 0000 0000 00 00 0100 0100 01 01"))})},
         {"B", dt::kWorksheet, 0, With(table, {Record(rt::kWindow2, Hex("b600 0000 0000 0000 0000")), kA1})}},
        Biff::V5);
    ASSERT_EQ(CheckOffsets(bytes, Biff::V5), "");
    Opened book(bytes);
    model::WorkbookViews tidy = book.views;
    Tidy(tidy);
    const std::string out = book.Edited(tidy);
    EXPECT_EQ(out.size() + 6, bytes.size());
    EXPECT_EQ(CheckOffsets(out, Biff::V5), "");
}

}  // namespace
}  // namespace engine::biff

namespace engine::biff {
namespace {

// Damaged streams: bytes changed at random or cut short. Each is refused
// with biff::Error or read, tidied and written; never anything else.
TEST(Book, DamagedStreamsAreRefusedOrHandled) {
    const std::string sample = Sample();
    std::mt19937 random(20261216);
    int refused = 0, written = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = sample;
        if (round % 5 == 0) {
            bytes.resize(random() % bytes.size());
        } else {
            for (int n = 1 + random() % 4; n > 0; --n) bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        try {
            Opened book(bytes);
            model::WorkbookViews tidy = book.views;
            Tidy(tidy);
            const std::string out = book.Edited(tidy);
            Opened again(out);  // what we write, we read back
            ++written;
        } catch (const Error&) {
            ++refused;
        }
    }
    // Both paths were taken: the damage reached the checks and the writer.
    EXPECT_GT(refused, 100);
    EXPECT_GT(written, 100);
}

}  // namespace
}  // namespace engine::biff
