// Real binary workbooks from other programs: read into the model, tidied,
// saved, read again; what lies outside the views is kept byte for byte,
// binary indexes follow the views' new length, and LibreOffice (after the
// tests) reads the same cells before and after.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "engine/little_endian.h"
#include "engine/model/excel_window.h"
#include "engine/testdata/python_checks.h"
#include "engine/xlsb/record_types.h"
#include "engine/xlsb/sheet_part.h"
#include "engine/xlsb/xlsb_document.h"
#include "engine/zip/zip.h"
#include "support.h"

namespace engine::xlsb {
namespace {

using namespace support;
using model::SheetKind;

// Records that belong to the view state: a save may change these only.
bool IsViewRecord(std::uint32_t type) {
    // Goes by type alone, so these records are exempt wherever they stand in a part.
    switch (type) {
        case rt::kBeginWsViews: case rt::kEndWsViews: case rt::kBeginWsView: case rt::kEndWsView:
        case rt::kBeginCsViews: case rt::kEndCsViews: case rt::kBeginCsView: case rt::kEndCsView:
        case rt::kBeginBookViews: case rt::kEndBookViews: case rt::kBookView:
        case rt::kPane: case rt::kSel:
            return true;
        default:
            return false;
    }
}

// Keeps the records' bytes and order but not their offsets, so a record that merely moved because
// the views changed length still compares equal.
std::vector<std::string> OutsideViews(const std::string& part) {
    std::vector<std::string> kept;
    for (const RawRecord& r : Records(part))
        if (!IsViewRecord(r.type)) kept.push_back(r.bytes);
    return kept;
}

// Takes the compressed bytes as they lie in the file, so a comparison also notices an entry that
// was packed again into different bytes.
std::string RawEntry(const fs::path& file, const zip::Entry& e) {
    return ReadFile(file).substr(e.dataOffset, e.compressedSize);
}

// Each record of a part by its offset.
std::map<std::uint64_t, std::string> ByOffset(const std::string& part) {
    std::map<std::uint64_t, std::string> records;
    for (RawRecord& r : Records(part)) records.emplace(r.offset, std::move(r.bytes));
    return records;
}

// Gives an empty string when no record starts at the offset. A found record cannot be empty, since
// its bytes include a header of at least two, so callers can tell the cases apart.
std::string At(const std::map<std::uint64_t, std::string>& records, std::uint64_t offset) {
    const auto it = records.find(offset);
    return it == records.end() ? std::string() : it->second;
}

// Every part but the binary ones with views is byte-identical, compressed
// bytes included; those keep every record outside their views; every
// binary index offset still points at the same record.
// Adds to `indexesMoved` each binary index part that had to follow.
void ExpectLossless(const fs::path& before, const fs::path& after, int& indexesMoved) {
    // A failed ASSERT in a helper like this one leaves the helper only; the calling test goes on.
    const zip::Archive a(before), b(after);
    // Entries are paired by position further down, so a save must keep both their number and their
    // order.
    ASSERT_EQ(a.Entries().size(), b.Entries().size());
    std::map<std::string, std::string> indexOf;  // binary index part → its sheet part
    for (const zip::Entry& e : a.Entries()) {
        if (!e.name.ends_with(".bin.rels")) continue;
        const std::string rels = PartContent(before, e.name);
        for (std::size_t at = rels.find("binaryIndex"); at != std::string::npos; at = rels.find("binaryIndex", at + 1)) {
            const std::size_t end = rels.find('"', at);
            const std::string folder = e.name.substr(0, e.name.find("_rels/"));
            std::string sheet = e.name;
            // For "xl/worksheets/_rels/sheet1.bin.rels" the folder is "xl/worksheets/". Replacing
            // it and the six characters of "_rels/" by the folder alone gives
            // "xl/worksheets/sheet1.bin.rels", and cutting five characters leaves the sheet part's
            // name.
            sheet.replace(0, folder.size() + 6, folder);
            sheet.resize(sheet.size() - 5);  // ".rels"
            indexOf[folder + rels.substr(at, end - at)] = sheet;
        }
    }
    for (std::size_t i = 0; i < a.Entries().size(); ++i) {
        const zip::Entry& x = a.Entries()[i];
        const zip::Entry& y = b.Entries()[i];
        SCOPED_TRACE(x.name);
        ASSERT_EQ(x.name, y.name);
        const bool same = RawEntry(before, x) == RawEntry(after, y) && x.crc32 == y.crc32;
        // An index part with unchanged bytes is still examined: it would be wrong precisely if its
        // sheet's rows had moved and it had not followed.
        if (same && !indexOf.count(x.name)) continue;
        const std::string old = PartContent(before, x.name), now = PartContent(after, x.name);
        if (indexOf.count(x.name)) {
            // Changed or not, every offset still finds the record it found.
            const std::string sheet = indexOf[x.name];
            const auto oldSheet = ByOffset(PartContent(before, sheet)), newSheet = ByOffset(PartContent(after, sheet));
            const auto r0 = Records(old), r1 = Records(now);
            ASSERT_EQ(r0.size(), r1.size());
            for (std::size_t k = 0; k < r0.size(); ++k) {
                if (r0[k].type != rt::kIndexRowBlock) {
                    EXPECT_EQ(r0[k].bytes, r1[k].bytes);
                    continue;
                }
                // The offset comes after a four-byte field, and the header's length depends on the
                // type and size stored, so it is read rather than assumed.
                const std::size_t at = ReadHeader(r0[k].bytes)->length + 4;  // ibBaseOffset
                const std::uint64_t o0 = Get64(r0[k].bytes, at), o1 = Get64(r1[k].bytes, at);
                // Must come before the comparison below: offsets that find nothing on either side
                // would give two empty strings and pass as equal.
                ASSERT_FALSE(At(newSheet, o1).empty()) << "index offset " << o1 << " finds no record";
                ASSERT_EQ(At(oldSheet, o0), At(newSheet, o1)) << "index offset " << o0 << " → " << o1;
            }
            // Counts index parts whose entry changed, so a caller can see that the corpus really
            // exercised the move.
            indexesMoved += !same;
            continue;
        }
        // What gets here has changed and is no binary index, so it must be a binary part whose
        // records outside the views are all kept.
        ASSERT_TRUE(x.name.ends_with(".bin")) << "a part without views changed";
        EXPECT_EQ(OutsideViews(old), OutsideViews(now));
    }
}

// A remembered zoom never set reads back as the 0 the record stores.
std::optional<model::SheetView> Stored(std::optional<model::SheetView> v, SheetKind kind) {
    // Applied to both sides of a comparison, so an unset zoom and a stored 0 count as the same.
    // Chart sheets are compared as they are.
    if (v && kind != SheetKind::Chartsheet)
        for (std::optional<int>* zoom : {&v->zoomNormal, &v->zoomPageBreak, &v->zoomPageLayout})
            if (!*zoom) *zoom = 0;
    return v;
}

void ExpectSameViews(const model::WorkbookViews& a, const model::WorkbookViews& b) {
    ASSERT_EQ(a.windows, b.windows);
    // The sizes are asserted before the loops because the second workbook is indexed by the first
    // one's counts.
    ASSERT_EQ(a.sheets.size(), b.sheets.size());
    for (std::size_t i = 0; i < a.sheets.size(); ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i));
        EXPECT_EQ(a.sheets[i].name, b.sheets[i].name);
        EXPECT_EQ(a.sheets[i].kind, b.sheets[i].kind);
        EXPECT_EQ(a.sheets[i].visibility, b.sheets[i].visibility);
        ASSERT_EQ(a.sheets[i].views.size(), b.sheets[i].views.size());
        for (std::size_t w = 0; w < a.sheets[i].views.size(); ++w) 
            EXPECT_EQ(Stored(a.sheets[i].views[w], a.sheets[i].kind), Stored(b.sheets[i].views[w], b.sheets[i].kind))
                << "window " << w;
    }
}

TEST(XlsbDocument, ReadsTheViewsOfRealWorkbooks) {
    {
        // Excel's file with two windows, frozen and split panes, a chart sheet active.
        const auto doc = OpenXlsbDocument(Corpus() / "sheetjs-apachepoi_12843-1.xls.xlsb");
        const model::WorkbookViews& book = doc->Views();
        ASSERT_EQ(book.windows.size(), 2u);
        EXPECT_EQ(book.windows[0].activeTab, 5u);
        EXPECT_EQ(book.windows[0].firstTab, 5u);
        ASSERT_EQ(book.sheets.size(), 40u);
        EXPECT_EQ(book.sheets[0].name, "910617");
        const model::SheetView& first = *book.sheets[0].views[0];
        EXPECT_EQ(first.zoom, 75);
        // This asks for an optional that holds 0; an unset one would not equal it.
        EXPECT_EQ(first.zoomNormal, 0);
        ASSERT_TRUE(first.panes);
        EXPECT_EQ(first.panes->state, model::PaneState::Frozen);
        EXPECT_EQ(first.panes->xSplit, 4.0);
        EXPECT_EQ(first.panes->ySplit, 3.0);
        EXPECT_EQ(first.panes->active, model::Pane::BottomRight);
        // A split in both directions makes four panes, each with its own selection.
        EXPECT_EQ(first.selections.size(), 4u);
        EXPECT_TRUE(book.sheets[0].views[1]);  // the second window's view of it
        EXPECT_EQ(book.sheets[0].views[1]->zoom, 100);
        std::size_t charts = 0;
        std::vector<std::size_t> selected[2];
        for (std::size_t i = 0; i < book.sheets.size(); ++i) {
            charts += book.sheets[i].kind == SheetKind::Chartsheet;
            for (std::size_t w = 0; w < 2; ++w)
                if (book.sheets[i].views[w] && book.sheets[i].views[w]->tabSelected) selected[w].push_back(i);
        }
        EXPECT_EQ(charts, 17u);
        // Selection is kept per window, so the two lists are separate. The first window has
        // exactly its active tab selected, sheet 5; for the second only the count is checked.
        EXPECT_EQ(selected[0], std::vector<std::size_t>{5});  // the active sheet
        EXPECT_EQ(selected[1].size(), 1u);
    }
    {
        const auto doc = OpenXlsbDocument(Corpus() / "sheetjs-BlankSheetTypes.xlsb");
        const auto& sheets = doc->Views().sheets;
        ASSERT_EQ(sheets.size(), 4u);
        const SheetKind kinds[] = {SheetKind::Worksheet, SheetKind::Chartsheet, SheetKind::Macrosheet,
                                   SheetKind::Dialogsheet};
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sheets[i].kind, kinds[i]) << i;
        EXPECT_EQ(sheets[1].views[0]->zoom, 160);  // the chart sheet's own zoom
    }
    {
        const auto doc = OpenXlsbDocument(Corpus() / "sheetjs-sheet_visibility.xlsb");
        const auto& sheets = doc->Views().sheets;
        ASSERT_EQ(sheets.size(), 3u);
        EXPECT_EQ(sheets[0].visibility, model::Visibility::Visible);
        EXPECT_EQ(sheets[1].visibility, model::Visibility::Hidden);
        EXPECT_EQ(sheets[2].visibility, model::Visibility::VeryHidden);
    }
}

TEST(XlsbDocument, VisibilityIsWrittenInPlace) {
    TempDir dir;
    const fs::path original = Corpus() / "sheetjs-sheet_visibility.xlsb";
    // The save goes to a copy, which leaves the corpus file as the reference for the record
    // comparison below.
    const fs::path file = dir.Copy(original);
    {
        const auto doc = OpenXlsbDocument(file);
        auto& sheets = doc->Views().sheets;
        sheets[0].visibility = model::Visibility::Hidden;  // the first sheet hidden
        // Shown in the same save that hides the first sheet, so the workbook still has a visible
        // sheet, as Excel requires.
        sheets[2].visibility = model::Visibility::Visible;
        doc->Save();
    }
    const auto doc = OpenXlsbDocument(file);
    const auto& sheets = doc->Views().sheets;
    EXPECT_EQ(sheets[0].visibility, model::Visibility::Hidden);
    EXPECT_EQ(sheets[1].visibility, model::Visibility::Hidden);
    EXPECT_EQ(sheets[2].visibility, model::Visibility::Visible);
    // workbook.bin: the same records, hsState (the first 4 payload bytes) apart.
    const auto r0 = Records(PartContent(original, "xl/workbook.bin"));
    const auto r1 = Records(PartContent(file, "xl/workbook.bin"));
    ASSERT_EQ(r0.size(), r1.size());
    int patched = 0;
    for (std::size_t i = 0; i < r0.size(); ++i) {
        if (r0[i].bytes == r1[i].bytes) continue;
        // Any other differing record would mean the save touched more than the sheets' visibility.
        ASSERT_EQ(r0[i].type, rt::kBundleSh);
        const std::size_t at = ReadHeader(r0[i].bytes)->length;
        // Everything behind the four state bytes must match, which also rules out a change in the
        // record's length.
        EXPECT_EQ(r0[i].bytes.substr(at + 4), r1[i].bytes.substr(at + 4));
        ++patched;
    }
    // One for each sheet whose visibility was set above; the middle sheet's record keeps its
    // bytes.
    EXPECT_EQ(patched, 2);
}

TEST(XlsbDocument, SavesAgainAfterASaveAndRefusesAFileChangedSince) {
    TempDir dir;
    const fs::path file = dir.Copy(Corpus() / "sheetjs-sheet_visibility.xlsb");
    const auto doc = OpenXlsbDocument(file);
    model::SetZoom(model::FirstWindowView(doc->Views().sheets[0]), 150, SheetKind::Worksheet);
    doc->Save();
    // A save makes the written state the new baseline. The second save below must therefore start
    // from the file as the first one left it, and the reread shows whether it did.
    EXPECT_FALSE(doc->Changed());
    doc->Views().sheets[2].visibility = model::Visibility::Visible;
    model::SetZoom(model::FirstWindowView(doc->Views().sheets[0]), 80, SheetKind::Worksheet);
    doc->Save();
    const auto reread = OpenXlsbDocument(file);
    EXPECT_EQ(reread->Views().sheets[0].views[0]->zoom, 80);
    EXPECT_EQ(reread->Views().sheets[2].visibility, model::Visibility::Visible);
    EXPECT_EQ(reread->Views(), doc->Views());

    // Leaves a change pending, so that the next Save has something to write and cannot pass by
    // doing nothing.
    model::SetZoom(model::FirstWindowView(doc->Views().sheets[0]), 90, SheetKind::Worksheet);
    { std::ofstream(file, std::ios::app) << "x"; }  // another program writes meanwhile
    // Taken after the other write, so the last check shows that the refused save left that
    // program's bytes in place.
    const std::string changed = ReadFile(file);
    EXPECT_THROW(doc->Save(), platform::Error);
    EXPECT_EQ(ReadFile(file), changed);
}

TEST(XlsbDocument, ReadsASheetPartOnlyAsFarAsItsViews) {
    const zip::Archive archive(Corpus() / "sheetjs-apachepoi_ex45698-22488.xls.xlsb");
    const zip::Entry& entry = *archive.Find("xl/worksheets/sheet5.bin");
    // The size matters: a part smaller than one chunk would be read whole, and the check on the
    // text's length would prove nothing.
    ASSERT_GT(entry.uncompressedSize, 1000000u);
    const auto reader = archive.Open(entry);
    RecordStream stream([&](char* b, std::size_t n) { return reader->Read(b, n); }, kMaxSheetPrefix);
    const SheetPart part = ReadSheetPart(stream, entry.name, SheetKind::Worksheet);
    EXPECT_TRUE(part.hasViews);
    EXPECT_LE(part.text.size(), 64u * 1024);  // one chunk
}

TEST(XlsbDocument, TidiesEveryRealWorkbookLosslessly) {
    const auto files = CorpusPackages();
    // Guards against a missing or shrunken corpus, with which the loop would pass after testing
    // little or nothing.
    ASSERT_GE(files.size(), 7u);
    TempDir dir;
    int indexesMoved = 0;
    for (const fs::path& original : files) {
        SCOPED_TRACE(original.filename().string());
        const fs::path file = dir.Copy(original);
        model::WorkbookViews tidied;
        std::size_t activeBefore = 0;
        {
            const auto doc = OpenXlsbDocument(file);
            // Opening alone must not count as a change, or a file that needs nothing would be
            // rewritten.
            EXPECT_FALSE(doc->Changed());
            activeBefore = doc->Views().windows[0].activeTab;
            Tidy(doc->Views());
            tidied = doc->Views();
            // Holds as long as every corpus file has something to tidy; one that is tidy from the
            // start would fail here.
            ASSERT_TRUE(doc->Changed());
            doc->Save();
            EXPECT_FALSE(doc->Changed());
            // The model in memory has to survive the save unchanged; the check after this block
            // then reads the file afresh, which also covers what was written.
            ExpectSameViews(doc->Views(), tidied);
        }
        ExpectSameViews(OpenXlsbDocument(file)->Views(), tidied);
        ExpectLossless(original, file, indexesMoved);

        // Tidy again: nothing to change, nothing written.
        const std::string saved = ReadFile(file);
        const auto again = OpenXlsbDocument(file);
        Tidy(again->Views());
        // Also catches a value that is written in one form and read back in another, since Tidy
        // would then find something to change again.
        EXPECT_FALSE(again->Changed());
        again->Save();
        EXPECT_EQ(ReadFile(file), saved);

        tidybook::testing::PythonCheck check(XLSB_TEST_CHECKS, original.filename().string());
        std::vector<std::string> args{check.Add(original, "before.xlsb"), check.Add(file, "after.xlsb")};
        if (activeBefore != 0) args.insert(args.end(), {"--active", "0"});  // LibreOffice sees the new active sheet
        check.Expect(XLSB_CHECK_CELLS, args);
    }
    // A total over all files: without it, ExpectLossless could pass although no index part ever
    // had to follow its sheet.
    EXPECT_GT(indexesMoved, 10);  // selections replaced by A1 shorten views in Excel's files
}

}  // namespace
}  // namespace engine::xlsb
