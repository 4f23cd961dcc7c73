// The normaliser itself, driving the built-in engine over real workbooks
// written by other programs; each result read back by openpyxl and compared
// part by part with the original.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automation/registry.h"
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

struct Options {
    const char* name;
    RunOptions run;
    const char* checker;  // the same options for check_workbook.py
};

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
    "hidden_first.xlsx", "chartsheet.xlsx", "no_views.xlsx", "many_sheets.xlsx",
};

const char* const kCorpusFiles[] = {
    "poi-SampleSS.strict.xlsx", "openpyxl-vba-test.xlsm", "xlsxwriter-macro01.xlsm",
    "xlsxwriter-panes01.xlsx", "xlsxwriter-chartsheet02.xlsx", "xlsxwriter-firstsheet01.xlsx",
    "xlsxwriter-simple03.xlsx", "xlsxwriter-hide01.xlsx", "xlsxwriter-page_view01.xlsx",
    "xlsxwriter-page_view02.xlsx", "xlsxwriter-page_view03.xlsx", "sheetjs-sheet_visibility_strict.xlsx",
    "sheetjs-BlankSheetTypes.xlsm", "poi-test.xltx",
};

std::vector<std::filesystem::path> AllWorkbooks() {
    std::vector<std::filesystem::path> files;
    for (const char* f : kGenerated) files.push_back(Generated() / f);
    for (const char* f : kCorpusFiles) files.push_back(Corpus() / f);
    return files;
}

// Runs Excel_Exe over the workbook at `path`, in place.
bool NormaliseInPlace(const std::filesystem::path& path, const RunOptions& options, Recorded& dialogs) {
    automation::Registry servers;
    RegisterBuiltInExcel(servers);
    const OneFolder list(path.parent_path().string(), {path.filename().string()});
    return normalise::Excel_Exe(0, list, options, {servers, dialogs});
}

// Runs Excel_Exe over a copy of `file` in `folder`; returns the copy.
std::filesystem::path Normalise(const TempFolder& folder, const std::filesystem::path& file, const RunOptions& options,
                                Recorded& dialogs, bool& saved) {
    const auto copy = folder.Copy(file);
    saved = NormaliseInPlace(copy, options, dialogs);
    return copy;
}

TEST(ExcelExeOverEngine, LeavesEveryWorkbookAsTheOptionsAskAndChangesNothingElse) {
    for (const Options& options : kOptions) {
        SCOPED_TRACE(options.name);
        TempFolder folder;
        Pairs pairs;
        for (const auto& file : AllWorkbooks()) {
            SCOPED_TRACE(file.filename().string());
            const TempFolder& own = folder;
            const auto sub = own.Path() / file.stem();
            std::filesystem::create_directory(sub);
            const auto copy = sub / file.filename();
            std::filesystem::copy_file(file, copy);
            std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
            Recorded dialogs;
            EXPECT_TRUE(NormaliseInPlace(copy, options.run, dialogs));
            EXPECT_TRUE(dialogs.messages.empty());
            // Nothing is left beside the workbook.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sub), {}), 1);
            pairs.emplace_back(file, copy);
        }
        CheckWorkbooks(options.checker, pairs);
    }
}

TEST(ExcelExeOverEngine, ASecondRunAndAnAllUnchangedRunLeaveTheFileAsItIs) {
    const RunOptions unchanged{SheetChoice::Unchanged, CellChoice::Unchanged, ViewChoice::Unchanged, ZoomChoice::Unchanged, ""};
    for (const auto& file : AllWorkbooks()) {
        SCOPED_TRACE(file.filename().string());
        TempFolder folder;
        Recorded dialogs;
        bool saved = false;
        const auto result = Normalise(folder, file, kOptions[0].run, dialogs, saved);
        const std::string once = ReadBytes(result);
        const auto stamp = std::filesystem::last_write_time(result);

        EXPECT_TRUE(NormaliseInPlace(result, kOptions[0].run, dialogs));
        EXPECT_EQ(ReadBytes(result), once) << "a tidy workbook changed on a second run";
        EXPECT_TRUE(NormaliseInPlace(result, unchanged, dialogs));
        EXPECT_EQ(ReadBytes(result), once) << "an all-unchanged run changed a tidy workbook";
        EXPECT_EQ(std::filesystem::last_write_time(result), stamp) << "the file was rewritten";
    }
}

TEST(ExcelExeOverEngine, UnchangedSheetKeepsTheActiveSheetAndItsGroupIsUndone) {
    // Excel ungroups when it activates a sheet; the active one stays.
    TempFolder folder;
    Recorded dialogs;
    bool saved = false;
    const RunOptions keep{SheetChoice::Unchanged, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Zoom100, ""};
    const auto result = Normalise(folder, Generated() / "grouped.xlsx", keep, dialogs, saved);
    CheckWorkbook("--sheet unchanged --cell a1 --view normal --zoom 100", Generated() / "grouped.xlsx", result);
}

TEST(ExcelExeOverEngine, FilesTheEngineCannotEditStopTheRunWithTheirReasonAndStayUntouched) {
    const struct {
        std::filesystem::path folder;
        const char* file;
        const char* reason;
    } cases[] = {
        {Corpus(), "calamine-pass_protected.xlsx", "パスワードで保護（暗号化）されたブックです"},
        {Corpus(), "sheetjs-BlankSheetTypes.xlsb", "バイナリ形式（.xlsb）のブックです。この形式にはまだ対応していません"},
        {Corpus(), "sheetjs-BlankSheetTypes.xls", "Excel 97-2003 形式（.xls）のブックです。この形式にはまだ対応していません"},
        {Corpus(), "openpyxl-null_file.xlsx", "Excel のブックではありません"},
        {Generated(), "bad_document.xlsx", "Excel のブックではありません"},
        {Corpus(), "poi-xlsx-corrupted.xlsx", "ファイルが壊れています（XML の形式が正しくありません"},
        {Generated(), "bad_truncated.xlsx", "ファイルが壊れています（"},
        {Generated(), "bad_entities.xlsx", "部品 xl/worksheets/sheet1.xml の XML に DTD（DOCTYPE 宣言）が含まれているため、安全のため読み込みません"},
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

}  // namespace
}  // namespace engine::server::testing
