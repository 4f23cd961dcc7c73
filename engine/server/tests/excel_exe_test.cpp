// The normaliser itself, driving the built-in engine over real workbooks of
// every format it edits, written by other programs; each result read back
// by independent readers and compared with the original (check_workbook.py).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automation/registry.h"
#include "engine/passwords/password_source.h"
#include "engine/server/register.h"
#include "normalise/excel_exe.h"
#include "normalise/messages.h"
#include "normalise/testing/fakes.h"
#include "platform/dialogs.h"
#include "workbook_fixtures.h"

namespace engine::server::testing {
namespace {

using normalise::CellChoice;
using normalise::RunOptions;
using normalise::SheetChoice;
using normalise::ViewChoice;
using normalise::ZoomChoice;

using OneFolder = normalise::testing::FixedList;
using Recorded = normalise::testing::RecordingDialogs;

// One set of options in two forms, for the normaliser and for the checker script. Change both
// together, or the results are judged by options the run never had.
struct Options {
    const char* name;
    RunOptions run;
    const char* checker;  // the same options for check_workbook.py
};

// Later tests take the first entry by index as their tidying run, so it has to stay first. The
// second changes the view alone. The third gives its zoom as text, "85" beside
// ZoomChoice::Specified, and asks for page layout, which some of the workbooks cannot keep.
const Options kOptions[] = {
    {"Tidy", {SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Zoom100, ""},
     "--sheet first --cell a1 --view normal --zoom 100"},
    {"KeepButPageBreak", {SheetChoice::Unchanged, CellChoice::Unchanged, ViewChoice::PageBreakPreview, ZoomChoice::Unchanged, ""},
     "--sheet unchanged --cell unchanged --view pagebreak --zoom unchanged"},
    {"LayoutAt85", {SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::PageLayout, ZoomChoice::Specified, "85"},
     "--sheet first --cell a1 --view pagelayout --zoom 85"},
};

const char* const kGenerated[] = {
    "active_second.xlsx", "grouped.xlsx", "panes.xlsx", "views.xlsx",
    "hidden_first.xlsx", "tab_bar_past_hidden.xlsx", "chartsheet.xlsx", "no_views.xlsx", "many_sheets.xlsx",
    // Chart sheets only: no worksheet to put first.
    "charts_only.xlsx",
    // View values out of range, patched into other writers' files.
    "out_of_range.xlsx", "out_of_range.xlsb", "lo_out_of_range.xls", "lo_zero_zoom.xls", "xmlss_out_of_range.xls",
    // Written by LibreOffice (lo_charts_only.xls: its reading of chart sheets, as worksheets).
    "lo_sheets.xls", "lo_hidden_first.xls", "lo_freeze.xls", "lo_split_zoom.xls", "lo_page_break.xls",
    "lo_charts_only.xls",
    // XML Spreadsheet 2003 under an .xls name.
    "xmlss_freeze.xls", "xmlss_formula_stress_test.xls",
    // A corpus .xlsb with a binary index whose cursor selects two ranges.
    "two_range_selection.xlsb",
    // Every XML part in UTF-16 (openpyxl's little-endian, xlsxwriter's big-endian).
    "utf16le.xlsx", "utf16be.xlsx",
    // Bytes after the ZIP's end record: padding, and a comment with a signature after it.
    "trailing_padding.xlsx", "comment_trailing.xlsx",
    // Entry names with '\\' between folders: kept as stored.
    "backslash_names.xlsx",
};

const char* const kCorpusFiles[] = {
    "poi-SampleSS.strict.xlsx", "openpyxl-vba-test.xlsm", "xlsxwriter-macro01.xlsm",
    "xlsxwriter-panes01.xlsx", "xlsxwriter-chartsheet02.xlsx", "xlsxwriter-firstsheet01.xlsx",
    "xlsxwriter-simple03.xlsx", "xlsxwriter-hide01.xlsx", "xlsxwriter-page_view01.xlsx",
    "xlsxwriter-page_view02.xlsx", "xlsxwriter-page_view03.xlsx", "sheetjs-sheet_visibility_strict.xlsx",
    "sheetjs-BlankSheetTypes.xlsm", "poi-test.xltx",
    // .xlsb
    "sheetjs-BlankSheetTypes.xlsb", "calamine-issue_666_lost_sheets.xlsb", "sheetjs-apachepoi_12843-1.xls.xlsb",
    "sheetjs-apachepoi_45540_classic_Footer.xlsx.xlsb", "sheetjs-apachepoi_50939.xls.xlsb",
    "sheetjs-apachepoi_ex45698-22488.xls.xlsb", "sheetjs-sheet_visibility.xlsb",
    // .xls: BIFF8, then BIFF5
    "sheetjs-BlankSheetTypes.xls", "calamine-any_sheets.xls", "calamine-capitalized_wbook_stream.xls",
    "calamine-gh548_incorrect_sst_unique_count.xls", "calamine-xls_ref_String.xls",
    "phpspreadsheet-RichTextFontSize.xls", "phpspreadsheet-visibility.xls", "poi-29982.xls", "poi-44593.xls",
    "poi-45761.xls", "poi-60405.xls", "poi-AmpersandHeader.xls", "poi-FormulaEvalTestData.xls",
    "sheetjs-freeze.xls", "sheetjs-CRLFR9.XLS", "sheetjs-sheet_visibility5.xls", "poi-1900DateWindowing.xls",
    "poi-45538_classic_Footer.xls", "poi-47251.xls",
    // A compound file whose byte order mark reads FF FE.
    "phpspreadsheet-tests_data_Reader_XLS_pr.4687.excel.badendian.xls",
};

std::vector<std::filesystem::path> AllWorkbooks() {
    std::vector<std::filesystem::path> files;
    for (const char* f : kGenerated) files.push_back(Generated() / f);
    for (const char* f : kCorpusFiles) files.push_back(Corpus() / f);
    return files;
}

// XML Spreadsheet 2003 and Excel 5.0/95 workbooks have no page layout view:
// the engine refuses it as an older Excel does, and the normaliser says so
// for each worksheet.
bool KeepsPageLayout(const std::filesystem::path& file) {
    // rfind with position 0 can match only at the very start, so this tests for a prefix:
    // xmlss_freeze.xls is caught and lo_freeze.xls is not.
    const std::string name = file.filename().string();
    return name.rfind("xmlss_", 0) != 0 && name != "sheetjs-sheet_visibility5.xls";
}

// An Excel 5.0/95 workbook holds no page-break preview either: its save is
// refused with the reason, and the workbook stays as it was.
bool KeepsPageBreakPreview(const std::filesystem::path& file) {
    return file.filename() != "sheetjs-sheet_visibility5.xls";
}

// Runs Excel_Exe over the workbook at `path`, in place.
bool NormaliseInPlace(const std::filesystem::path& path, const RunOptions& options, Recorded& dialogs) {
    // Each run registers the engine in a registry of its own. No save hook is given, so a save
    // goes to the file on disk, which the tests then read back.
    automation::Registry servers;
    RegisterBuiltInExcel(servers);
    const OneFolder list(path.parent_path().string(), {path.filename().string()});
    // Only the saved flag is passed on. An exception from the run is not caught here, and the test
    // of files that cannot be edited relies on receiving it.
    return normalise::Excel_Exe(0, list, options, {servers, dialogs}).saved;
}

// Runs Excel_Exe over a copy of `file` in `folder`; returns the copy.
std::filesystem::path Normalise(const TempFolder& folder, const std::filesystem::path& file, const RunOptions& options,
                                Recorded& dialogs, bool& saved) {
    const auto copy = folder.Copy(file);
    // When the run throws, neither `saved` nor the returned path is set, so a caller expecting
    // that has to work out the copy's path from the folder and the file name.
    saved = NormaliseInPlace(copy, options, dialogs);
    return copy;
}

// Runs each option set over each workbook and collects original and result as pairs. The checker
// is called once per option set, after the inner loop, while `folder` still exists and holds the
// results.
TEST(ExcelExeOverEngine, LeavesEveryWorkbookAsTheOptionsAskAndChangesNothingElse) {
    for (const Options& options : kOptions) {
        SCOPED_TRACE(options.name);
        TempFolder folder;
        Pairs pairs;
        const auto files = AllWorkbooks();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& file = files[i];
            SCOPED_TRACE(file.filename().string());
            // A folder each: the same stem comes in several formats.
            const auto sub = folder.Path() / std::to_string(i);
            std::filesystem::create_directory(sub);
            const auto copy = sub / file.filename();
            std::filesystem::copy_file(file, copy);
            // copy_file takes the permissions along with the contents. A read-only source would
            // give a read-only copy, and the engine refuses to save over one.
            std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
            Recorded dialogs;
            // The flag is expected to be false in one case only: page-break preview asked of the
            // Excel 5.0/95 workbook. A refused page layout still counts as saved, because the rest
            // of the options are applied and written.
            EXPECT_EQ(NormaliseInPlace(copy, options.run, dialogs),
                      options.run.view != ViewChoice::PageBreakPreview || KeepsPageBreakPreview(file));
            // Only page layout is expected to raise a message. The refused page-break save must
            // show up in the flag above and leave the message list empty.
            const bool refused = options.run.view == ViewChoice::PageLayout && !KeepsPageLayout(file);
            EXPECT_EQ(dialogs.messages.empty(), !refused);
            // The number of messages depends on how many worksheets the workbook has, so the test
            // asks for at least one where the view is refused and compares the text of each.
            for (const std::string& m : dialogs.messages) EXPECT_EQ(m, normalise::kPageLayoutMessage);
            // Nothing is left beside the workbook.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sub), {}), 1);
            // The untouched source file serves as the original, so the checker compares the result
            // with what the run started from.
            pairs.emplace_back(file, copy);
        }
        CheckWorkbooks(options.checker, pairs);
    }
}

// Three runs over the same copy: the first tidies it, the second repeats the same options, and the
// third asks for nothing. The last two must find nothing to write.
TEST(ExcelExeOverEngine, ASecondRunAndAnAllUnchangedRunLeaveTheFileAsItIs) {
    const RunOptions unchanged{SheetChoice::Unchanged, CellChoice::Unchanged, ViewChoice::Unchanged, ZoomChoice::Unchanged, ""};
    for (const auto& file : AllWorkbooks()) {
        SCOPED_TRACE(file.filename().string());
        TempFolder folder;
        Recorded dialogs;
        bool saved = false;
        const auto result = Normalise(folder, file, kOptions[0].run, dialogs, saved);
        const std::string once = ReadBytes(result);
        // Taken after the first run, which may well write. Bytes alone would not reveal a rewrite
        // with identical contents; the time stamp does.
        const auto stamp = std::filesystem::last_write_time(result);

        // The run reports saved even though nothing needed writing, so true here does not mean
        // that the file was touched.
        EXPECT_TRUE(NormaliseInPlace(result, kOptions[0].run, dialogs));
        EXPECT_EQ(ReadBytes(result), once) << "a tidy workbook changed on a second run";
        EXPECT_TRUE(NormaliseInPlace(result, unchanged, dialogs));
        EXPECT_EQ(ReadBytes(result), once) << "an all-unchanged run changed a tidy workbook";
        EXPECT_EQ(std::filesystem::last_write_time(result), stamp) << "the file was rewritten";
    }
}

TEST(ExcelExeOverEngine, ATabBarStartingAtTheFirstVisibleSheetIsLeftAsItIs) {
    // The run activates the very hidden first sheet on its way: the tab bar
    // shows the same tabs from it as from the visible one after it.
    const auto file = Generated() / "tab_bar_past_hidden.xlsx";
    TempFolder folder;
    Recorded dialogs;
    bool saved = false;
    const auto result = Normalise(folder, file, kOptions[0].run, dialogs, saved);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(ReadBytes(result) == ReadBytes(file)) << "a tidy workbook changed";
}

// The sheet option alone is left unchanged while cell, view and zoom are still set, so the run has
// to work through the sheets and come back to the one that was active.
TEST(ExcelExeOverEngine, UnchangedSheetKeepsTheActiveSheetAndItsGroupIsUndone) {
    // Excel ungroups when it activates a sheet; the active one stays.
    TempFolder folder;
    Recorded dialogs;
    bool saved = false;
    const RunOptions keep{SheetChoice::Unchanged, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Zoom100, ""};
    const auto result = Normalise(folder, Generated() / "grouped.xlsx", keep, dialogs, saved);
    // These arguments repeat `keep` in the checker's form and have to change with it.
    CheckWorkbook("--sheet unchanged --cell a1 --view normal --zoom 100", Generated() / "grouped.xlsx", result);
}

// Tests the checker, not the engine: no run takes place. Each tampered workbook is handed over as
// if it were a result, and the expected finding must appear in the report. Without this, a checker
// that had stopped noticing changes would let the other tests pass.
TEST(ExcelExeOverEngine, TheCheckersSeeACellChangedBehindTheEngineInEveryFormat) {
    // A pair is listed twice where two separate checks should notice the same change, because one
    // call looks for a single finding.
    const struct {
        const char* original;
        const char* tampered;
        const char* found;
    } cases[] = {
        {"sheetjs-freeze.xls", "tampered_cell.xls", "B2: row 1 changed"},  // xlrd's cells
        {"sheetjs-freeze.xls", "tampered_cell.xls", "record 0x00FD at 15318 changed"},
        {"sheetjs-sheet_visibility.xlsb", "tampered_cell.xlsb", "Visible: LibreOffice reads other cell values"},
        {"sheetjs-sheet_visibility.xlsb", "tampered_cell.xlsb", "sheet1.bin: changed outside its views block"},
        {"sheetjs-freeze.xml", "tampered_cell_xmlss.xls", "B2: its table changed"},
        // Not a cell: a views block that grew while its binary index stayed.
        {"", "tampered_index.xlsb", "a row block offset 187 -> 171 does not follow its record"},
    };
    // All options are given as unchanged, so none of them can account for a difference. The index
    // case takes its original from the generated workbooks, the others from the corpus.
    for (const auto& c : cases)
        CheckWorkbook("--sheet unchanged --cell unchanged --view unchanged --zoom unchanged",
                      *c.original ? Corpus() / c.original : Generated() / "two_range_selection.xlsb",
                      Generated() / c.tampered, c.found);
}

TEST(ExcelExeOverEngine, FilesTheEngineCannotEditStopTheRunWithTheirReasonAndStayUntouched) {
    const struct {
        std::filesystem::path folder;
        const char* file;
        const char* reason;
    } cases[] = {
        {Corpus(), "poi-testEXCEL_4.xls", "Excel 2.x～4.x 形式のブックです"},
        {Corpus(), "xlrd-biff4_no_format_no_window2.xls", "Excel 2.x～4.x 形式のブックです"},
        {Corpus(), "sheetjs-CRLFX5_2.XLS", "Excel 2.x～4.x 形式のブックです"},  // BIFF2
        {Corpus(), "sheetjs-row_height.htm", "HTML 形式"},
        {Generated(), "web_page.xls", "HTML 形式"},
        {Corpus(), "openpyxl-null_file.xlsx", "Excel のブックではありません"},
        {Generated(), "bad_document.xlsx", "Excel のブックではありません"},
        {Corpus(), "poi-xlsx-corrupted.xlsx", "ファイルが壊れています（XML の形式が正しくありません"},
        {Generated(), "bad_truncated.xlsx", "ファイルが壊れています（"},
        {Generated(), "bad_entities.xlsx", "部品 xl/worksheets/sheet1.xml の XML に DTD（DOCTYPE 宣言）が含まれているため、安全のため読み込みません"},
        {Generated(), "bad_utf16_declared_utf8.xlsx", "XML 宣言の文字コード「UTF-8」が部品の文字コード（UTF-16LE）と合いません"},
        {Generated(), "bad_backslash_twin.xlsx", "フォルダの区切りの書き方だけが違う同じ部品名のエントリがあります (xl\\workbook.xml, xl/workbook.xml)"},
        {Generated(), "bad_fake_end_record.xlsx", "終端レコードの後ろのバイトに、別の終端レコードの署名があります"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        Recorded dialogs;
        bool saved = false;
        const std::string before = ReadBytes(c.folder / c.file);
        try {
            Normalise(folder, c.folder / c.file, kOptions[0].run, dialogs, saved);
            ADD_FAILURE() << "the run went on";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::string("「") + c.file + "」"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(ReadBytes(folder.Path() / c.file), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    }
}

// A workbook with a password to open and no password for it is left with
// its reason, and the run goes on; a kind of encryption the engine does not
// decrypt still stops the run as any workbook it cannot open.
TEST(ExcelExeOverEngine, EncryptedWorkbooksWithoutTheirPasswordAreLeftWithTheirReason) {
    const char* const files[] = {
        "calamine-pass_protected.xlsx",       "sheetjs-apachepoi_password.xls.xlsb", "poi-password.xls",
        "poi-xor-encryption-abc.xls",         "sheetjs-password_2002_128_strong.xls",
        "sheetjs-password_2002_40_xor.xls",  // BIFF5
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TempFolder folder;
        const auto copy = folder.Copy(Corpus() / file);
        const std::string before = ReadBytes(copy);
        automation::Registry servers;
        RegisterBuiltInExcel(servers);
        Recorded dialogs;
        const OneFolder list(copy.parent_path().string(), {file});
        try {
            const normalise::SaveStep save = normalise::Excel_Exe(0, list, kOptions[0].run, {servers, dialogs});
            EXPECT_FALSE(save.saved);
            EXPECT_TRUE(save.notOpened);
            EXPECT_EQ(save.refusal, std::string("ブック「") + file + "」を開けません: パスワードが必要です（パスワードで保護されたブックです）");
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("ブック「") + file + "」を開けません: パスワードで保護（暗号化）されたブックです");
        }
        EXPECT_TRUE(ReadBytes(copy) == before) << "the workbook changed";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    }
}

// The run's passwords, as a front end gives them: known ones, then the
// answers to its questions in turn.
class ScriptedPasswords : public passwords::PasswordSource {
public:
    ScriptedPasswords(std::vector<std::string> known, std::vector<passwords::Answer::Kind> answers,
                      std::string typed = {})
        : known_(std::move(known)), answers_(std::move(answers)), typed_(std::move(typed)) {}
    std::vector<crypto::SecretString> Known() override {
        std::vector<crypto::SecretString> out;
        for (const std::string& k : known_) out.push_back(crypto::ToSecret(k));
        return out;
    }
    passwords::Answer Ask(const std::filesystem::path& workbook, bool) override {
        asked.push_back(workbook.filename().string());
        if (asked.size() > answers_.size()) return {passwords::Answer::Kind::None, {}};
        return {answers_[asked.size() - 1], crypto::ToSecret(typed_)};
    }
    void Opened(const crypto::SecretString& p) override { opened.emplace_back(p.data(), p.size()); }
    std::vector<std::string> asked, opened;

private:
    std::vector<std::string> known_;
    std::vector<passwords::Answer::Kind> answers_;
    std::string typed_;
};

// Workbooks.Open asks the run's source; what it answers decides whether the
// workbook is tidied, left with its reason, or ends the run before it.
TEST(ExcelExeOverEngine, AWorkbooksPasswordComesFromTheRunsSource) {
    using Kind = passwords::Answer::Kind;
    const struct {
        std::string name, password;
    } files[] = {{"calamine-pass_protected.xlsx", "123"}, {"poi-password.xls", "password"}};
    int opened = 0;
    for (const auto& [name, password] : files) {
        SCOPED_TRACE(name);
        const struct {
            const char* what;
            bool hasSource;
            std::vector<std::string> known;
            std::vector<Kind> answers;
            std::string typed;
            const char* outcome;  // "saved", "stopped" or the reason the workbook was left with
            std::vector<std::string> asked;
        } cases[] = {
            {"nobody to ask", false, {}, {}, "", "パスワードが必要です（パスワードで保護されたブックです）", {}},
            {"a known password", true, {"wrong", password}, {}, "", "saved", {}},
            {"typed after a wrong known one", true, {"wrong"}, {Kind::Password}, password, "saved", {name}},
            {"only wrong ones", true, {"wrong"}, {Kind::Password}, "also wrong", "パスワードが違います", {name, name}},
            {"skipped", true, {}, {Kind::Skip}, "", "パスワードが入力されなかったため、開きませんでした", {name}},
            {"stopped", true, {}, {Kind::Stop}, "", "stopped", {name}},
        };
        bool decrypts = true;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TempFolder folder;
            const auto copy = folder.Copy(Corpus() / name);
            const std::string before = ReadBytes(copy);
            const auto source = std::make_shared<ScriptedPasswords>(c.known, c.answers, c.typed);
            automation::Registry servers;
            RegisterBuiltInExcel(servers, {}, c.hasSource ? source : nullptr);
            Recorded dialogs;
            const OneFolder list(copy.parent_path().string(), {name});
            std::string outcome;
            try {
                const normalise::SaveStep save = normalise::Excel_Exe(0, list, kOptions[0].run, {servers, dialogs});
                outcome = save.saved ? "saved" : save.refusal;
                if (!save.saved) EXPECT_TRUE(save.notOpened);
            } catch (const normalise::RunStopped&) {
                outcome = "stopped";
            } catch (const std::exception& e) {
                outcome = std::string("raised: ") + e.what();
                // A kind this engine does not decrypt yet.
                if (outcome.find("パスワードで保護（暗号化）されたブックです") != std::string::npos) {
                    decrypts = false;
                    break;
                }
            }
            if (std::string(c.outcome) == "saved" || std::string(c.outcome) == "stopped")
                EXPECT_EQ(outcome, c.outcome);
            else
                EXPECT_EQ(outcome, "ブック「" + name + "」を開けません: " + c.outcome);
            EXPECT_EQ(source->asked, c.asked);
            if (outcome == "saved")
                EXPECT_EQ(ReadBytes(copy).substr(0, 4), std::string("\xD0\xCF\x11\xE0"));  // a compound file
            else
                EXPECT_TRUE(ReadBytes(copy) == before) << "the workbook changed";
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
        }
        opened += decrypts;
    }
    if (opened == 0) GTEST_SKIP() << "this engine does not open encrypted workbooks";
}

}  // namespace
}  // namespace engine::server::testing
