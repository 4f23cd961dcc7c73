// The stream to the model and back: what is read, which edits a change
// makes, and that every absolute offset still lands on its record after
// records grow or shrink.
#include <gtest/gtest.h>

#include <random>

#include "engine/biff/book.h"
#include "engine/biff/record_ids.h"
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
    // Page-break preview and remembered zooms have no place in BIFF5 and are
    // left out, as Excel's own save in the format leaves them out.
    after.sheets[0].views[0]->mode = model::ViewMode::PageBreakPreview;
    EXPECT_TRUE(BookEdits(biff5.layout, biff5.reader, biff5.views, after).empty());
    after.sheets[0].views[0]->mode = model::ViewMode::Normal;
    after.sheets[0].views[0]->zoomNormal = 100;
    after.sheets[0].views[0]->zoom = 100;
    EXPECT_TRUE(BookEdits(biff5.layout, biff5.reader, biff5.views, after).empty());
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
