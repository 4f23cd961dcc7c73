// The walk over a workbook stream: what it finds, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "engine/biff/book.h"
#include "engine/biff/record_ids.h"
#include "engine/model/view_differences.h"
#include "engine/biff/record_reader.h"
#include "engine/biff/workbook_stream.h"
#include "memory_stream.h"
#include "tidy.h"

namespace engine::biff {
namespace {

using namespace testing;

// The payload is 18 bytes, so with its 4-byte header the record takes 22. The "no EOF in globals"
// case below relies on that size.
const std::string kWindow1 = Record(rt::kWindow1, Hex("0000 0000 0040 0020 3800 0000 0000 0100 5802"));
const std::string kWindow2 = Record(rt::kWindow2, Hex("b606 0000 0000 4000 0000 0000 0000 0000 0000"));
// One range at A1: a 9-byte fixed part holding a range count of 1, then 6 bytes for the range, 15
// in all. The "payload cut" case and the extent check count on that length.
const std::string kA1 = Record(rt::kSelection, Hex("03 0000 0000 0000 0100 0000 0000 00 00"));

// The stream and the reader end with this call while the tests go on using the result, so nothing
// in the returned value may refer to either of them.
WorkbookStream Scan(const std::string& bytes) {
    MemoryStream stream(bytes);
    RecordReader reader(stream);
    return ScanWorkbookStream(reader);
}

// Three sheets share one stream: a worksheet with two views among records that look like view
// records but belong elsewhere, a chart with an SCL on each side of its WINDOW2, and a dialog
// without a view.
TEST(Scan, FindsViewBlocksOnlyWhereTheyBelong) {
    const std::string bytes = BuildStream(
        {Record(rt::kCodePage, U16(1200)), kWindow1, kWindow1},
        {{"Data",
          dt::kWorksheet,
          0,
          {Record(rt::kIndex, std::string(16, '\0')), Record(0x0055, U16(8)),
           // An embedded chart's substream: its WINDOW2 and SCL are not the sheet's.
           Record(rt::kBof, Hex("0006 2000 0000 0000 0000 0000 0000 0000")), Record(rt::kWindow2, std::string(10, '\0')),
           Record(rt::kScl, Hex("0100 0200")), Record(rt::kEof, ""),
           // First window's view: a selection continued into a CONTINUE.
           kWindow2, Record(rt::kScl, Hex("0700 0a00")), Record(rt::kSelection, Hex("03 0000 0000 0000 0200 0000 0000 00 00")),
           Record(rt::kContinue, Hex("0100 0100 01 01")),
           // Second window's view, then a custom view whose selection is its own.
           kWindow2, Record(rt::kPane, Hex("0100 0100 0100 0100 0000")), kA1, kA1,
           Record(0x01AA, std::string(50, '\0')), kA1, Record(0x01AB, ""), Record(0x00E5, U16(0))}},
         {"Chart", dt::kChart, 1, {Record(rt::kScl, Hex("0800 0500")), Record(rt::kWindow2, std::string(10, '\0')), Record(rt::kScl, Hex("0800 0500"))}},
         {"Dialog", dt::kWorksheet, 2, {Record(rt::kWsBool, U16(0x04D1)), Record(0x00E5, U16(0))}}});
    const WorkbookStream s = Scan(bytes);
    EXPECT_EQ(s.version, Biff::V8);
    EXPECT_EQ(s.codePage, 1200);
    // Two WINDOW1 records make two windows, which is what lets the first sheet keep both of its
    // view blocks.
    ASSERT_EQ(s.windows.size(), 2u);
    ASSERT_EQ(s.sheets.size(), 3u);
    EXPECT_EQ(s.sheets[1].name, "Chart");
    EXPECT_EQ(s.sheets[2].state, 2);
    ASSERT_EQ(s.substreams.size(), 3u);

    const Substream& data = s.substreams[0];
    // Substreams are matched to sheets by index here, and the position stored for the sheet must
    // be the offset of its BOF.
    EXPECT_EQ(data.bof, s.sheets[0].position);
    ASSERT_TRUE(data.index);
    ASSERT_EQ(data.views.size(), 2u);
    const ViewBlock& first = data.views[0];
    ASSERT_TRUE(first.scl);
    // The payload tells the two SCL records apart: 0100 0200 would be the embedded chart's, met
    // earlier in the same sheet.
    EXPECT_EQ(first.scl->payload, Hex("0700 0a00"));
    ASSERT_EQ(first.selections.size(), 1u);
    // SELECTION header and payload, then the CONTINUE header and the 6 bytes of the second range:
    // 29 bytes. An edit of the selection has to cover all of them.
    EXPECT_EQ(first.selections[0].extent, 4u + 15 + 4 + 6);  // the CONTINUE belongs to it
    EXPECT_EQ(first.end, first.selections[0].End());
    const ViewBlock& second = data.views[1];
    EXPECT_TRUE(second.pane);
    EXPECT_FALSE(second.scl);
    // Three selections follow this PANE, but the last one lies between 0x01AA and 0x01AB, inside
    // the custom view, and must not be counted.
    EXPECT_EQ(second.selections.size(), 2u);
    EXPECT_LT(second.end, data.newViewAt + 1000);

    const Substream& chart = s.substreams[1];
    EXPECT_EQ(chart.type, dt::kChart);
    ASSERT_EQ(chart.views.size(), 1u);
    EXPECT_TRUE(chart.views[0].scl);
    // Of the chart's two SCL records one joins the view, and the other must be kept apart instead
    // of replacing it.
    EXPECT_EQ(chart.otherScl.size(), 1u);

    const Substream& dialog = s.substreams[2];
    // The sheet is declared with the worksheet type, so the flag has to come from its WSBOOL
    // record.
    EXPECT_TRUE(dialog.dialog);
    EXPECT_TRUE(dialog.views.empty());
    // No WINDOW2: a view goes before MERGECELLS, which follows views.
    EXPECT_EQ(RecordIds(bytes.substr(dialog.newViewAt, 4))[0], 0x00E5);
}

// One WINDOW1 against two WINDOW2 blocks: the number of windows limits the views, so the result is
// 1 and not 2.
TEST(Scan, ViewBlocksBeyondTheWindowsAreLeftAlone) {
    const WorkbookStream s = Scan(BuildStream({kWindow1}, {{"A", dt::kWorksheet, 0, {kWindow2, kA1, kWindow2, kA1}}}));
    EXPECT_EQ(s.substreams[0].views.size(), 1u);
}

TEST(Scan, Biff5NamesAndTrailingPadding) {
    std::string bytes = BuildStream({Record(rt::kCodePage, U16(1252)), kWindow1},
                                    {{"Tabelle1", dt::kWorksheet, 0, {Record(rt::kWindow2, std::string(10, '\0')), kA1}}},
                                    Biff::V5);
    // Three bytes are fewer than the four of a record header, so the walk has to end here without
    // an error.
    bytes += std::string(3, '\0');  // padding after the last EOF is no record
    const WorkbookStream s = Scan(bytes);
    EXPECT_EQ(s.version, Biff::V5);
    EXPECT_EQ(s.sheets[0].name, "Tabelle1");
    EXPECT_EQ(s.substreams[0].views.size(), 1u);
}

// WINDOW1 comes after FILEPASS, so an empty window list shows that the walk went no further.
// Encryption is reported by a flag, not by an exception.
TEST(Scan, StopsAtFilePass) {
    const WorkbookStream s = Scan(BuildStream({Record(rt::kFilePass, Hex("0000 4a51 1acc")), kWindow1}, {{"A", dt::kWorksheet, 0, {}}}));
    EXPECT_TRUE(s.encrypted);
    EXPECT_TRUE(s.windows.empty());
}

TEST(Scan, RefusesDamageAndOtherVersions) {
    // The stream ends with the sheet's EOF, a bare 4-byte header, and the cases count back from
    // it: 2 bytes less splits that header, 4 less drops the record, and 9 less also takes 5 bytes
    // off the last selection's payload.
    const std::string good = BuildStream({kWindow1}, {{"A", dt::kWorksheet, 0, {kWindow2, kA1}}});
    std::string oversize = good;
    oversize.replace(oversize.size() - 4, 4, Record(0x0200, std::string(8300, '\0')));
    std::string badVersion = good;
    // Bytes 4 and 5 follow the BOF header and hold the version, low byte first.
    badVersion[4] = '\x80';
    badVersion[5] = '\x05';  // 0x0580, as in poi-64130.xls
    std::string sheetFirst = good;
    // Byte 6 is the low byte of the BOF's substream type, changed here from the globals to a
    // sheet.
    sheetFirst[6] = '\x10';
    const struct {
        const char* what;
        std::string bytes;
        bool unsupported;
    } cases[] = {
        {"empty", "", false},
        {"header cut", good.substr(0, good.size() - 2), false},
        {"payload cut", good.substr(0, good.size() - 4 - 5), false},
        {"no EOF in sheet", good.substr(0, good.size() - 4), false},
        {"no EOF in globals", good.substr(0, 20 + 22), false},
        {"record above 8224 bytes", oversize, false},
        {"BIFF4 stream", Hex("0904 0600 0000 1000 0000"), true},
        {"BOF version 0x0580", badVersion, true},
        {"starts with a sheet", sheetFirst, true},
        {"no BOF", Record(0x0042, U16(1252)), false},
    };
    // Returning normally fails a case. Otherwise the exception type must agree with the
    // unsupported column, so damage and a foreign version cannot be mistaken for each other.
    for (const auto& c : cases) {
        try {
            Scan(c.bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const UnsupportedVersion&) {
            EXPECT_TRUE(c.unsupported) << c.what;
        } catch (const Error& e) {
            EXPECT_FALSE(c.unsupported) << c.what << ": " << e.what();
        }
    }
}

// A span moves by what the edits before it add or remove; one that an edit
// touches (inside, or a replacement reaching into it) is not stepped over.
TEST(SpansAfterEdits, MoveSpansByTheEditsBeforeThemAndDropThoseEdited) {
    const std::vector<NeutralSpan> spans = {{100, 200}, {300, 400}, {500, 600}, {700, 800}, {900, 1000}};
    const std::vector<cfb::StreamEdit> edits = {
        {100, 0, "12345"},      // inserted at the first span's start: it moves by 5
        {250, 10, ""},          // 10 removed between the first two: the second moves by 5 - 10
        {350, 4, "abcd"},       // inside the second: dropped
        {450, 50, "x"},         // a replacement ending where the third starts: it moves by -5 - 49
        {650, 0, "yy"},         // between: the fourth moves by -54 + 2
        {800, 20, ""},          // starting where the fourth ends: it stays stepped over
        {950, 100, "z"},        // reaching into the last: dropped
    };
    const StepOver expected = {{105, 205}, {446, 546}, {648, 748}};
    EXPECT_EQ(SpansAfterEdits(spans, edits), expected);
    EXPECT_EQ(SpansAfterEdits(spans, {}).size(), spans.size());
}

// Where the scan of a tidied stream steps over the original's neutral spans
// that no edit touched, it finds what a walk of every record finds: the same
// records in the same places, the same views, the same neutral spans.
TEST(Scan, SteppingOverUneditedSpansFindsWhatAWalkOfEveryRecordFinds) {
    std::uint64_t steppedOver = 0;
    for (const char* file : {"poi-44593.xls", "poi-FormulaEvalTestData.xls", "poi-29982.xls", "calamine-any_sheets.xls",
                             "sheetjs-BlankSheetTypes.xls", "poi-45538_classic_Footer.xls", "sheetjs-freeze.xls"}) {
        SCOPED_TRACE(file);
        MemoryStream original(WorkbookBytes(std::filesystem::path(BIFF_TEST_CORPUS) / file));
        RecordReader originalReader(original);
        const WorkbookStream before = ScanWorkbookStream(originalReader);
        const model::WorkbookViews views = ReadBook(before);
        model::WorkbookViews tidy = views;
        Tidy(tidy);
        const std::vector<cfb::StreamEdit> edits = BookEdits(before, originalReader, views, tidy);
        ASSERT_FALSE(edits.empty());

        const std::string bytes = ApplyEdits(original.Bytes(), edits);
        MemoryStream walkStream(bytes), stepStream(bytes);
        RecordReader walkReader(walkStream), stepReader(stepStream);
        const WorkbookStream walked = ScanWorkbookStream(walkReader);
        const StepOver spans = SpansAfterEdits(before.neutral, edits);
        const WorkbookStream stepped = ScanWorkbookStream(stepReader, &spans);
        // What was stepped over was not read.
        steppedOver += walkStream.BytesRead() - std::min(walkStream.BytesRead(), stepStream.BytesRead());

        EXPECT_EQ(ReadBook(stepped), ReadBook(walked));
        EXPECT_TRUE(model::SavedDifferences(tidy, ReadBook(stepped)).empty());
        ASSERT_EQ(stepped.substreams.size(), walked.substreams.size());
        for (std::size_t i = 0; i < walked.substreams.size(); ++i) {
            const Substream &a = stepped.substreams[i], &b = walked.substreams[i];
            EXPECT_EQ(a.bof, b.bof);
            EXPECT_EQ(a.eof, b.eof);
            EXPECT_EQ(a.newViewAt, b.newViewAt);
            EXPECT_EQ(a.dialog, b.dialog);
            EXPECT_EQ(a.misplaced, b.misplaced);
            EXPECT_EQ(a.index.has_value(), b.index.has_value());
            if (a.index && b.index) EXPECT_EQ(a.index->offset, b.index->offset);
            ASSERT_EQ(a.views.size(), b.views.size());
            for (std::size_t v = 0; v < a.views.size(); ++v) {
                EXPECT_EQ(a.views[v].window2.offset, b.views[v].window2.offset);
                EXPECT_EQ(a.views[v].end, b.views[v].end);
            }
        }
        ASSERT_EQ(stepped.neutral.size(), walked.neutral.size());
        for (std::size_t i = 0; i < walked.neutral.size(); ++i)
            EXPECT_EQ(std::tie(stepped.neutral[i].begin, stepped.neutral[i].end),
                      std::tie(walked.neutral[i].begin, walked.neutral[i].end));
    }
    EXPECT_GT(steppedOver, std::uint64_t{2} << 20);  // most of the larger files' cell tables
}

}  // namespace
}  // namespace engine::biff
