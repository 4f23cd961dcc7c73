/*
 * Drives Excel_Exe in process against a scripted Excel and checks its result, the order of its
 * automation calls and what a failure leaves behind. A test sets up the fake workbook and, where
 * wanted, a failing call, starts the run through a registry, then reads the outcome from the
 * fake's log, its active sheet and the recorded dialogs. Log lines are compared as exact text, so
 * a different order, member spelling or argument type fails the test. The last test needs no
 * server and checks failure texts alone.
 */
#include "normalise/excel_exe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "normalise/testing/fakes.h"
#include "normalise/messages.h"
#include "normalise/workbook_failure.h"
#include "platform/paths.h"
#include "scripted_excel.h"

namespace normalise::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kFolder = std::string(1, platform::PathDelim) + "data";
// Quoted because the log shows a string argument in double quotes, so this can be joined into a
// logged call.
const std::string kPath = "\"" + kFolder + platform::PathDelim + "a.xlsx\"";

// The registered factory keeps a pointer to excel, which is declared before registry and so
// destroyed after it. A new fixture is built for each test, so the log and the call counts start
// empty.
class ExcelExeTest : public ::testing::Test {
protected:
    ExcelExeTest() { excel.RegisterIn(registry); }

    // Gives back the saved flag alone; a failure raised by Excel_Exe passes through and fails the
    // test.
    bool Run(const RunOptions& options) {
        return Excel_Exe(0, list, options, RunServices{registry, dialogs}).saved;
    }
    bool Contains(const std::string& call) const {
        return std::find(excel.log.begin(), excel.log.end(), call) != excel.log.end();
    }

    ScriptedExcel excel;
    automation::Registry registry;
    RecordingDialogs dialogs;
    FixedList list{kFolder, {"a.xlsx"}};
};

Lines Concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(ExcelExeTest, NormalRunMakesExactlyTheseCalls) {
    // The second sheet is active on opening, so the index read then (2) differs from the sheet
    // activated at the end (1).
    excel.sheets = {{}, {}, {}};
    excel.activeOnOpen = 2;
    EXPECT_TRUE(Run(RunOptions{}));
    EXPECT_EQ(excel.log, NormalRunCalls(kPath, 3, 2));
    EXPECT_EQ(excel.instancesStarted, 1);
    EXPECT_EQ(excel.liveObjects, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The calls after "window.Zoom get" on one sheet, by option.
TEST_F(ExcelExeTest, EachOptionGivesItsCalls) {
    struct Case {
        RunOptions options;
        Lines afterZoomRead;
    };
    // What SelectA1 adds: scrolling back to row 1 and column 1, then the selection. The two cases
    // with the cell unchanged must show none of these calls.
    const Lines a1 = {"app.ActiveWindow get", "window.ScrollRow put 1", "app.ActiveWindow get",
                      "window.ScrollColumn put 1", "sheet1.Cells get 1", "cells.Select call"};
    // In the first two cases the zoom is unchanged yet still written: 85 is the value just read
    // from the sheet, and "abc" has no effect because Specified is not chosen. A specified zoom is
    // handed over as text, hence the quotes around 150.
    const Case cases[] = {
        {{SheetChoice::FirstSheet, CellChoice::Unchanged, ViewChoice::PageBreakPreview, ZoomChoice::Unchanged, ""},
         {"app.ActiveWindow get", "window.View put 2", "app.ActiveWindow get", "window.Zoom put 85"}},
        {{SheetChoice::FirstSheet, CellChoice::Unchanged, ViewChoice::Unchanged, ZoomChoice::Unchanged, "abc"},
         {"app.ActiveWindow get", "window.Zoom put 85"}},
        {{SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::PageLayout, ZoomChoice::Specified, "150"},
         Concat({a1, {"app.ActiveWindow get", "window.View put 3", "app.ActiveWindow get", "window.Zoom put \"150\""}})},
        {{SheetChoice::FirstSheet, CellChoice::SelectA1, ViewChoice::Normal, ZoomChoice::Zoom100, ""},
         Concat({a1, {"app.ActiveWindow get", "window.View put 1", "app.ActiveWindow get", "window.Zoom put 100"}})},
    };
    for (const auto& c : cases) {
        excel.log.clear();
        // Set again for each case, because a zoom put changes the fake sheet: after 150 is
        // written, the next case would start from 150. As 85 is not the default of 100, writing
        // back the value read can be told from resetting it.
        excel.sheets = {{true, 85}};
        EXPECT_TRUE(Run(c.options));
        const auto begin = std::find(excel.log.begin(), excel.log.end(), "window.Zoom get") + 1;
        // Searched from begin, since the walk's own request for worksheet 1 comes before the zoom
        // read. With one sheet the walk asks for no second one, so the slice ends right at the
        // final activation.
        const auto end = std::find(begin, excel.log.end(), "book.WorkSheets get 1");  // the final activation
        EXPECT_EQ(Lines(begin, end), c.afterZoomRead)
            << "view " << static_cast<int>(c.options.view) << " zoom " << static_cast<int>(c.options.zoom);
    }
}

TEST_F(ExcelExeTest, FinalSheetFollowsTheSheetChoice) {
    excel.sheets = {{}, {}, {}};
    excel.activeOnOpen = 2;
    RunOptions keep;
    keep.sheet = SheetChoice::Unchanged;
    EXPECT_TRUE(Run(keep));
    // The last eight calls are two for the final activation, four for saving and two for cleaning
    // up, so this slice is the activation pair.
    const Lines tail(excel.log.end() - 8, excel.log.end() - 6);
    EXPECT_EQ(tail, (Lines{"book.WorkSheets get 2", "sheet2.Activate call"}));
    EXPECT_EQ(excel.active, 2);
}

TEST_F(ExcelExeTest, ChartSheetsEndTheWalkAndUnchangedReactivatesThroughSheets) {
    // sheet1, chart2 (active on opening), sheet3: two worksheets among three sheets.
    excel.sheets = {{}, {false, 100}, {}};
    excel.activeOnOpen = 2;
    RunOptions keep;
    keep.sheet = SheetChoice::Unchanged;
    EXPECT_TRUE(Run(keep));
    // The sheet count is 3 but there are two worksheets, so the count alone cannot end the walk;
    // the index error for the third does.
    EXPECT_TRUE(Contains("book.WorkSheets get 2"));
    EXPECT_TRUE(Contains("book.WorkSheets get 3"));  // past the last worksheet: ends the walk
    EXPECT_FALSE(Contains("book.WorkSheets get 4"));
    // Position 2 is chart2 among all sheets but sheet3 among the worksheets, so going through
    // WorkSheets here would activate the wrong sheet.
    const Lines tail(excel.log.end() - 8, excel.log.end() - 6);
    EXPECT_EQ(tail, (Lines{"book.sheets get 2", "chart2.Activate call"}));
    EXPECT_TRUE(Contains("book.Save call"));
    EXPECT_EQ(excel.liveObjects, 0);

    // With the first sheet chosen, the first worksheet is activated as usual.
    excel.log.clear();
    // Opening sets the active sheet back to activeOnOpen, so the first run's activation does not
    // carry over.
    EXPECT_TRUE(Run(RunOptions{}));
    EXPECT_EQ(Lines(excel.log.end() - 8, excel.log.end() - 6), (Lines{"book.WorkSheets get 1", "sheet1.Activate call"}));
}

TEST_F(ExcelExeTest, WithoutWorksheetsTheFirstVisibleSheetIsActivated) {
    // Chart sheets only, the first hidden: nothing to walk, and no worksheet
    // to put first; a person opening the workbook sees the second.
    excel.sheets = {{false, 100, false}, {false, 100}, {false, 100}};
    excel.activeOnOpen = 3;
    EXPECT_TRUE(Run(RunOptions{}));
    const auto from = std::find(excel.log.begin(), excel.log.end(), "book.WorkSheets get 1");
    // Stops the test if the call is absent, since from + 6 would run past the end of the log.
    ASSERT_NE(from, excel.log.end());
    // The index error for worksheet 1 is followed directly by the search through all sheets:
    // chart1 answers 0 for Visible and is passed over, chart2 answers -1 and is activated.
    EXPECT_EQ(Lines(from, from + 6), (Lines{"book.WorkSheets get 1", "book.sheets get 1", "chart1.Visible get",
                                            "book.sheets get 2", "chart2.Visible get", "chart2.Activate call"}));
    EXPECT_EQ(excel.active, 2);
    EXPECT_TRUE(Contains("book.Save call"));
    EXPECT_EQ(excel.liveObjects, 0);

    // Unchanged keeps the sheet active on opening, as with other chart sheets.
    excel.log.clear();
    RunOptions keep;
    keep.sheet = SheetChoice::Unchanged;
    EXPECT_TRUE(Run(keep));
    EXPECT_FALSE(Contains("chart1.Visible get"));
    EXPECT_TRUE(Contains("chart3.Activate call"));
    EXPECT_EQ(excel.active, 3);
}

TEST_F(ExcelExeTest, PathHasOneDelimiterAfterTheRoot) {
    // The folder is the delimiter itself, so adding another when joining would put two before the
    // file name.
    FixedList root{std::string(1, platform::PathDelim), {"b.xlsx"}};
    Excel_Exe(0, root, RunOptions{}, RunServices{registry, dialogs});
    EXPECT_EQ(excel.opened, Lines{std::string(1, platform::PathDelim) + "b.xlsx"});
}

// What a failure at a given call leaves behind.
TEST_F(ExcelExeTest, FailureTable) {
    for (const auto& c : FailureCases(kPath)) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, because failures stay armed and occurrences are counted over a
        // fake's whole lifetime.
        ScriptedExcel fresh;
        fresh.FailOn(c.failingCall, c.failure);
        automation::Registry servers;
        fresh.RegisterIn(servers);
        bool raised = false;
        SaveStep save;
        try {
            save = Excel_Exe(0, list, RunOptions{}, RunServices{servers, dialogs});
        } catch (const WorkbookFailure& e) {
            raised = true;
            EXPECT_EQ(std::string(e.what()), RaisedText(c, "Excel refused: " + c.failingCall));
        }
        EXPECT_EQ(raised, c.raises);
        // After a raise, save was never assigned, so there is no result to compare.
        if (!c.raises) {
            EXPECT_EQ(save.saved, c.saved);
            // A refused save keeps its reason; a saved one has none.
            EXPECT_EQ(save.refusal, c.saved ? "" : "Excel refused: " + c.failingCall);
        }
        // Find the failing call (its last occurrence) and look at what followed.
        const auto failedAt = std::find(fresh.log.rbegin(), fresh.log.rend(), c.failingCall).base();
        const Lines after(failedAt, fresh.log.end());
        for (const auto& call : c.mustFollow) EXPECT_NE(std::find(after.begin(), after.end(), call), after.end()) << call;
        for (const auto& call : c.mustNotFollow) EXPECT_EQ(std::find(after.begin(), after.end(), call), after.end()) << call;
        // Holds after a raise too: the references must be released while the exception unwinds.
        EXPECT_EQ(fresh.liveObjects, 0);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(ExcelExeTest, RefusedPageLayoutIsReportedPerSheetAndTheRunGoesOn) {
    excel.sheets = {{}, {}};
    // Without an occurrence the failure hits both sheets, which gives two messages, and the zoom
    // must still be written after each.
    excel.FailOn("window.View put 3");
    RunOptions o;
    o.view = ViewChoice::PageLayout;
    EXPECT_TRUE(Run(o));
    EXPECT_EQ(dialogs.messages, (Lines{kPageLayoutMessage, kPageLayoutMessage}));
    EXPECT_EQ(std::count(excel.log.begin(), excel.log.end(), "window.Zoom put 100"), 2);
    EXPECT_TRUE(Contains("book.Save call"));

    // Reading the active window for the change counts as the change failing.
    ScriptedExcel other;
    other.sheets = {{}};
    other.FailOn("app.ActiveWindow get", {.occurrence = 4});  // zoom read, scroll row, scroll column, then view
    automation::Registry servers;
    other.RegisterIn(servers);
    dialogs.messages.clear();
    EXPECT_TRUE(Excel_Exe(0, list, o, RunServices{servers, dialogs}).saved);
    EXPECT_EQ(dialogs.messages, Lines{kPageLayoutMessage});
}

TEST_F(ExcelExeTest, NoServerEndsTheRunNamingTheWorkbook) {
    // Starting Excel.Application fails here before a call can reach the fake, which is registered
    // elsewhere; hence the empty log below.
    automation::Registry empty;
    try {
        Excel_Exe(0, list, RunOptions{}, RunServices{empty, dialogs});
        ADD_FAILURE() << "no failure";
    } catch (const RunFailure& e) {
        EXPECT_STREQ(e.what(), "Excel.Application を起動できないため、ブック「a.xlsx」から先を処理できません: 無効なクラス文字列です");
    }
    EXPECT_TRUE(excel.log.empty());
}

// Failures that are no server's text: the workbook and the step named, with
// what the failure was.
TEST(WorkbookFailureText, NamesTheWorkbookOnceWithTheReason) {
    const auto raised = [](auto failure) { return std::make_exception_ptr(failure); };
    EXPECT_EQ(WorkbookFailureText("b.xlsx", WorkbookStep::Open, 0, raised(std::bad_alloc())),
              "ブック「b.xlsx」を開けません: メモリが足りません");
    // The engine's own texts name the workbook already.
    const std::string named = "ブック「b.xlsx」を開けません: ZIP の構造が壊れています";
    EXPECT_EQ(WorkbookFailureText("b.xlsx", WorkbookStep::Open, 0, raised(std::runtime_error(named))), named);
    // A name or reason holding a placeholder stays as it is.
    EXPECT_EQ(WorkbookFailureText("%2.xlsx", WorkbookStep::TidySheet, 3, raised(std::runtime_error("%1"))),
              "ブック「%2.xlsx」の 3 番目のワークシートの表示を変更できません: %1");
    // An int carries no text to quote, so a fixed sentence stands in for the reason.
    EXPECT_EQ(WorkbookFailureText("b.xlsx", WorkbookStep::FinalSheet, 0, raised(42)),
              "ブック「b.xlsx」で保存時に表示するシートを選べません: 原因は示されませんでした");
}

}  // namespace
}  // namespace normalise::testing
