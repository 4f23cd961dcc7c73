// Real workbooks: the corpus's .xls files and one LibreOffice wrote, opened,
// tidied, saved and read again by us and by xlrd; the files the adapter
// refuses, with their messages, left untouched.
#include "engine/biff/xls_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/biff/checked_fields.h"
#include "engine/biff/record_ids.h"
#include "engine/cfb/compound_file.h"
#include "engine/testdata/python_checks.h"
#include "memory_stream.h"
#include "model_print.h"
#include "tidy.h"

namespace engine::biff {
namespace {

namespace fs = std::filesystem;
using namespace testing;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every record but the view records and those that hold view fields or
// offsets, with its bytes: a save must keep all of them.
std::vector<std::string> OtherRecords(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const std::uint16_t id = GetU16(bytes, at), size = GetU16(bytes, at + 2);
        switch (id) {
            case rt::kWindow1: case rt::kWindow2: case rt::kPlv: case rt::kScl: case rt::kPane:
            case rt::kSelection: case rt::kBoundSheet: case rt::kIndex: break;
            default: out.push_back(bytes.substr(at, 4u + size));
        }
        at += 4u + size;
    }
    return out;
}

fs::path Scratch(const fs::path& source) {
    static const fs::path dir = fs::temp_directory_path() / ("biff-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path copy = dir / source.filename();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);  // the corpus is read-only
    return copy;
}

Biff VersionOf(const std::string& stream) {
    return GetU16(stream, 4) == 0x0500 ? Biff::V5 : Biff::V8;
}

// Opens, tidies, saves and reads again; checks what must hold for any file.
void TidyAndCheck(const fs::path& source, bool xlrdReads) {
    SCOPED_TRACE(source.filename().string());
    const fs::path path = Scratch(source);
    const std::string before = WorkbookBytes(path);
    const Biff version = VersionOf(before);

    auto doc = OpenXlsDocument(path);
    model::WorkbookViews tidy = doc->Views();
    Tidy(tidy);
    doc->Views() = tidy;
    ASSERT_TRUE(doc->Changed());
    doc->Save();
    EXPECT_FALSE(doc->Changed());

    const std::string after = WorkbookBytes(path);
    // Some writers leave offsets that point nowhere (PhpSpreadsheet's ibXF,
    // zero DBCELL offsets): those stay as they were, the others stay right.
    EXPECT_EQ(CheckOffsets(after, version), CheckOffsets(before, version));
    EXPECT_EQ(OtherRecords(after), OtherRecords(before));

    model::WorkbookViews expected = tidy;
    if (version == Biff::V5)  // no remembered zooms in BIFF5
        for (model::Sheet& s : expected.sheets)
            for (auto& v : s.views)
                if (v) v->zoomNormal = v->zoomPageBreak = v->zoomPageLayout = std::nullopt;
    EXPECT_EQ(Normalised(OpenXlsDocument(path)->Views()), Normalised(expected));

    // Nothing left to do: a second save leaves the file as it is.
    const std::string saved = ReadFile(path);
    doc->Save();
    OpenXlsDocument(path)->Save();
    EXPECT_EQ(ReadFile(path), saved);

    if (xlrdReads) {
        tidybook::testing::PythonCheck check(BIFF_TEST_CHECKS, source.stem().string());
        check.Expect(BIFF_TEST_SCRIPTS "/check_xls.py",
                     {"tidy", check.Add(source, "before.xls"), check.Add(path, "after.xls")});
    }
}

TEST(XlsDocument, TidiesEveryValidCorpusWorkbook) {
    const struct {
        const char* file;
        bool xlrdReads;
    } files[] = {
        {"calamine-any_sheets.xls", true},         {"calamine-capitalized_wbook_stream.xls", true},
        {"calamine-gh548_incorrect_sst_unique_count.xls", false},  // xlrd fails on its compound file
        {"calamine-xls_ref_String.xls", true},     {"phpspreadsheet-RichTextFontSize.xls", true},
        {"phpspreadsheet-visibility.xls", true},   {"poi-29982.xls", true},
        {"poi-44593.xls", true},                   {"poi-45761.xls", true},
        {"poi-60405.xls", true},                   {"poi-AmpersandHeader.xls", true},
        {"poi-FormulaEvalTestData.xls", true},     {"sheetjs-BlankSheetTypes.xls", true},
        {"sheetjs-freeze.xls", true},              {"sheetjs-sheet_visibility5.xls", true},
        {"sheetjs-CRLFR9.XLS", true},
        // Excel 2007 and later: a future record between WINDOW2 and the
        // selection; PLV behind the features and page settings; frozen rows
        // whose active pane has no selection, in a file cut short inside its
        // last sector.
        {"poi-1900DateWindowing.xls", true},       {"poi-45538_classic_Footer.xls", true},
        {"poi-47251.xls", true},
    };
    for (const auto& f : files) TidyAndCheck(fs::path(BIFF_TEST_CORPUS) / f.file, f.xlrdReads);
}

TEST(XlsDocument, ReadsWhatLibreOfficeWrote) {
    const fs::path source = fs::path(BIFF_TEST_FIXTURES) / "views.xls";
    auto doc = OpenXlsDocument(source);
    const model::WorkbookViews& v = doc->Views();
    ASSERT_EQ(v.sheets.size(), 5u);
    EXPECT_EQ(v.windows[0].activeTab, 3u);
    EXPECT_EQ(v.sheets[2].name, "Hidden");
    EXPECT_EQ(v.sheets[2].visibility, model::Visibility::Hidden);
    for (std::size_t i = 0; i < v.sheets.size(); ++i) EXPECT_EQ(v.sheets[i].views[0]->tabSelected, i == 3) << i;
    TidyAndCheck(source, true);
}

// Records that grow: a zoom where there was no SCL, a two-range selection
// where there was one range, on the first sheet, so that every later
// substream moves.
TEST(XlsDocument, GrowingRecordsMoveLaterSheets) {
    for (const char* file :
         {"poi-FormulaEvalTestData.xls", "poi-29982.xls", "calamine-any_sheets.xls", "sheetjs-sheet_visibility5.xls"}) {
        SCOPED_TRACE(file);
        const fs::path source = fs::path(BIFF_TEST_CORPUS) / file;
        const fs::path path = Scratch(source);
        auto doc = OpenXlsDocument(path);
        model::WorkbookViews after = doc->Views();
        // The second sheet: none of these has an SCL there.
        model::SheetView& view = *after.sheets[1].views[0];
        ASSERT_FALSE(view.zoom);
        view.zoom = 75;
        view.selections.at(0).ranges = {{{2, 2}, {3, 3}}, {{5, 5}, {5, 9}}};
        view.selections[0].activeCell = {5, 5};
        view.selections[0].activeRange = 1;
        doc->Views() = after;
        doc->Save();

        const std::string bytes = WorkbookBytes(path);
        EXPECT_EQ(bytes.size(), WorkbookBytes(source).size() + 8 + 6);
        const Biff version = VersionOf(bytes);
        ASSERT_EQ(CheckOffsets(WorkbookBytes(source), version), "");
        EXPECT_EQ(CheckOffsets(bytes, version), "");
        EXPECT_EQ(OtherRecords(bytes), OtherRecords(WorkbookBytes(source)));
        EXPECT_EQ(Normalised(OpenXlsDocument(path)->Views()), Normalised(after));

        tidybook::testing::PythonCheck check(BIFF_TEST_CHECKS, fs::path(file).stem().string());
        check.Expect(BIFF_TEST_SCRIPTS "/check_xls.py",
                     {"zoom", check.Add(source, "before.xls"), check.Add(path, "after.xls"), "1", "75"});
    }
}

TEST(XlsDocument, RefusesAndLeavesUntouched) {
    const struct {
        const char* file;
        const char* reason;
    } files[] = {
        {"poi-password.xls", "パスワードが必要です"},
        {"poi-xor-encryption-abc.xls", "パスワードが必要です"},
        {"sheetjs-password_2002_128_strong.xls", "パスワードが必要です"},
        {"sheetjs-password_2002_40_xor.xls", "パスワードが必要です"},
        {"calamine-pass_protected.xlsx", "パスワードで保護（暗号化）されたブックです"},
        {"poi-64130.xls", "この BIFF 版（0x0580）のブックには対応していません"},
        {"poi-testEXCEL_4.xls", "Excel 2.x～4.x 形式"},
        {"sheetjs-CRLFX5_2.XLS", "Excel 2.x～4.x 形式"},
        {"xlrd-biff4_no_format_no_window2.xls", "Excel 2.x～4.x 形式"},
        {"calamine-too_small.xls", "ファイルが壊れています"},
        {"calamine-OOM_alloc3.xls", "ファイルが壊れています"},
        {"sheetjs-BlankSheetTypes.xlsm", "ファイルが壊れています"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const fs::path path = Scratch(fs::path(BIFF_TEST_CORPUS) / f.file);
        const std::string before = ReadFile(path);
        try {
            OpenXlsDocument(path);
            ADD_FAILURE() << "opened";
        } catch (const platform::Error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(std::string("ブック「") + f.file + "」を開けません: ", 0), 0u) << message;
            EXPECT_NE(message.find(f.reason), std::string::npos) << message;
        }
        EXPECT_EQ(ReadFile(path), before);
    }
}

TEST(XlsDocument, SaveRefusesAFileChangedSinceOpened) {
    const fs::path path = Scratch(fs::path(BIFF_TEST_CORPUS) / "sheetjs-freeze.xls");
    auto doc = OpenXlsDocument(path);
    model::WorkbookViews tidy = doc->Views();
    Tidy(tidy);
    doc->Views() = tidy;
    std::ofstream(path, std::ios::binary | std::ios::app) << "x";
    const std::string changed = ReadFile(path);
    EXPECT_THROW(doc->Save(), platform::Error);
    EXPECT_EQ(ReadFile(path), changed);
}

}  // namespace
}  // namespace engine::biff
