/*
 * Drives whole batch runs against a scripted Excel and recording dialogs, then compares what was
 * opened, logged and shown with exact expected texts. The fake is told beforehand which call to
 * refuse and at which occurrence, so the expected results depend on the order in which a run makes
 * its calls. Tests that loop over a table build a new fake, registry and dialogs for each row,
 * because counts and logs would otherwise carry over. The two message builders are also tested
 * directly, without a run.
 */
#include "normalise/batch_exe.h"

#include <gtest/gtest.h>

#include "normalise/testing/fakes.h"
#include "normalise/messages.h"
#include "normalise/workbook_failure.h"
#include "platform/error.h"
#include "scripted_excel.h"

namespace normalise::testing {
namespace {

using Lines = std::vector<std::string>;

// The listed folder and a workbook's full path in it, spelt as the system
// spells them: the run joins them with the platform's delimiter.
#ifdef _WIN32
const std::string kFolder = "C:\\data";
std::string InFolder(const std::string& name) { return "C:\\data\\" + name; }
#else
const std::string kFolder = "/data";
std::string InFolder(const std::string& name) { return "/data/" + name; }
#endif

// GoogleTest constructs this fixture anew for each test, so logs, messages and planned refusals
// start empty every time.
class BatchExeTest : public ::testing::Test {
protected:
    // The constructor body runs after all members are built, so registry can be used here although
    // it is declared below excel; it is also destroyed before excel.
    BatchExeTest() { excel.RegisterIn(registry); }
    void Run(const WorkbookList& list, const RunOptions& options) {
        // The optional hooks stay empty; Batch_Exe checks each one before calling it.
        Batch_Exe(list, options, RunServices{registry, dialogs});
    }
    ScriptedExcel excel;
    automation::Registry registry;
    RecordingDialogs dialogs;
    FixedList three{kFolder, {"a.xlsx", "b.xlsx", "c.xlsx"}};
    FixedList empty{kFolder, {}};
};

// The other options keep their defaults, so a row of a table differs from a plain run in its zoom
// alone.
RunOptions Zoom(ZoomChoice choice, std::string text) {
    RunOptions o;
    o.zoom = choice;
    o.zoomText = std::move(text);
    return o;
}

// Takes both sides of each limit: 10 and 400 run, 9 and 401 show the range message and return.
// Text that is no integer throws out of Batch_Exe instead. The last two rows show that the text is
// not read unless the choice is Specified: "abc" does no harm with Zoom100.
TEST_F(BatchExeTest, ZoomCheck) {
    struct Case {
        RunOptions options;
        bool runs;                 // the workbooks are processed
        const char* message;       // the one message shown, if the run does not raise
        const char* conversion;    // the conversion error's message, if it raises
    };
    const Case cases[] = {
        {Zoom(ZoomChoice::Specified, "10"), true, kDoneMessage, nullptr},
        {Zoom(ZoomChoice::Specified, "400"), true, kDoneMessage, nullptr},
        {Zoom(ZoomChoice::Specified, "9"), false, kZoomRangeMessage, nullptr},
        {Zoom(ZoomChoice::Specified, "401"), false, kZoomRangeMessage, nullptr},
        {Zoom(ZoomChoice::Specified, ""), false, nullptr, "'' は整数ではありません"},
        {Zoom(ZoomChoice::Specified, "abc"), false, nullptr, "'abc' は整数ではありません"},
        {Zoom(ZoomChoice::Zoom100, "abc"), true, kDoneMessage, nullptr},
        {Zoom(ZoomChoice::Unchanged, ""), true, kDoneMessage, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("zoom text [" + c.options.zoomText + "]");
        ScriptedExcel fresh;
        automation::Registry servers;
        fresh.RegisterIn(servers);
        RecordingDialogs shown;
        try {
            Batch_Exe(three, c.options, RunServices{servers, shown});
            // Reached when nothing was thrown, so the row must not expect a conversion error.
            EXPECT_EQ(c.conversion, nullptr);
            EXPECT_EQ(shown.messages, Lines{c.message});
        } catch (const platform::Error& e) {
            ASSERT_NE(c.conversion, nullptr);
            EXPECT_STREQ(e.what(), c.conversion);
            // The exception leaves before any message box, neither the range message nor the
            // completion message.
            EXPECT_TRUE(shown.messages.empty());
        }
        // Each workbook gets its own Excel, hence 3 for the three listed; the zoom check comes
        // before the loop, so a rejected zoom starts none.
        EXPECT_EQ(fresh.instancesStarted, c.runs ? 3 : 0);
    }
}

// With a count of 0 the loop body never runs, yet the run still ends with the completion message.
TEST_F(BatchExeTest, EmptyListStartsNoExcel) {
    Run(empty, RunOptions{});
    EXPECT_EQ(dialogs.messages, Lines{kDoneMessage});
    EXPECT_EQ(excel.instancesStarted, 0);
    // A bad zoom still stops the run first.
    EXPECT_THROW(Run(empty, Zoom(ZoomChoice::Specified, "")), platform::Error);
    // Still the single message of the first run: the second one threw before showing anything.
    EXPECT_EQ(dialogs.messages, Lines{kDoneMessage});
}

TEST_F(BatchExeTest, WorkbooksRunInListOrderEachInItsOwnInstance) {
    Run(three, RunOptions{});
    EXPECT_EQ(excel.opened, (Lines{InFolder("a.xlsx"), InFolder("b.xlsx"), InFolder("c.xlsx")}));
    EXPECT_EQ(excel.instancesStarted, 3);
    EXPECT_EQ(std::count(excel.log.begin(), excel.log.end(), "app.Quit call"), 3);
    // Excel_Exe must let go of the workbook, sheet and application objects; one kept alive would
    // show up here.
    EXPECT_EQ(excel.liveObjects, 0);
}

TEST_F(BatchExeTest, AFailedWorkbookIsNamedAndTheRunGoesOn) {
    excel.FailOn("workbooks.Open call \"" + InFolder("b.xlsx") + "\"");
    // b.xlsx fails at Open and puts no zoom, so the first two puts are those of a.xlsx and the
    // third falls to c.xlsx.
    excel.FailOn("window.Zoom put 100", {.occurrence = 3});  // c.xlsx, its first sheet
    Lines done;
    Batch_Exe(three, RunOptions{}, RunServices{registry, dialogs, [&](const std::string& path, const SaveStep& save) {
                                                   done.push_back(path + (save.saved ? " saved" : " failed: " + save.failure));
                                               }});
    EXPECT_EQ(excel.opened, (Lines{InFolder("a.xlsx"), InFolder("c.xlsx")}));  // b.xlsx failed to open
    // The failure in c.xlsx leaves the guarded part before its save is reached, but clean-up still
    // quits that Excel, so there are three Quit calls.
    EXPECT_EQ(std::count(excel.log.begin(), excel.log.end(), "book.Save call"), 1);  // a.xlsx only
    EXPECT_EQ(std::count(excel.log.begin(), excel.log.end(), "app.Quit call"), 3);
    const std::string b = "ブック「b.xlsx」を開けません: Excel refused: workbooks.Open call \"" + InFolder("b.xlsx") + "\"";
    // The number 1 is the sheet position the walk had reached when the call was refused.
    const std::string c = "ブック「c.xlsx」の 1 番目のワークシートの表示を変更できません: Excel refused: window.Zoom put 100";
    EXPECT_EQ(done, (Lines{InFolder("a.xlsx") + " saved", InFolder("b.xlsx") + " failed: " + b,
                           InFolder("c.xlsx") + " failed: " + c}));
    EXPECT_EQ(dialogs.messages, Lines{"完了しました\n\n処理できなかったブック:\nb.xlsx\n  " + b + "\nc.xlsx\n  " + c});
}

// An empty registry makes the creation of the server fail. Batch_Exe catches WorkbookFailure only,
// so the RunFailure leaves at the first workbook and no closing message is shown.
TEST_F(BatchExeTest, AServerThatCannotStartEndsTheRun) {
    automation::Registry none;
    EXPECT_THROW(Batch_Exe(three, RunOptions{}, RunServices{none, dialogs}), RunFailure);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(BatchExeTest, RefusedSavesAreListedInTheCompletionMessage) {
    excel.FailOn("book.Save call", {.occurrence = 1});
    // Setting Saved and calling Save share one guarded step, so a refusal of either counts as a
    // refused save. Each workbook sets Saved once, which makes the third occurrence that of
    // c.xlsx.
    excel.FailOn("book.Saved put true", {.occurrence = 3});
    Lines done;
    Batch_Exe(three, RunOptions{}, RunServices{registry, dialogs, [&](const std::string& path, const SaveStep& save) {
                                                   done.push_back(path + (save.saved ? " saved" : " unsaved: " + save.refusal));
                                               }});
    EXPECT_EQ(excel.instancesStarted, 3);
    EXPECT_EQ(done, (Lines{InFolder("a.xlsx") + " unsaved: Excel refused: book.Save call", InFolder("b.xlsx") + " saved",
                           InFolder("c.xlsx") + " unsaved: Excel refused: book.Saved put true"}));
    EXPECT_EQ(dialogs.messages, Lines{"完了しました\n\n保存できなかったブック:\na.xlsx\n  Excel refused: book.Save call\n"
                                      "c.xlsx\n  Excel refused: book.Saved put true"});
}

// However many saves were refused, the message names the first ten and
// counts the rest, so that it fits on a screen.
TEST(CompletionMessage, NamesTheFirstTenRefusedSavesAndCountsTheRest) {
    UnsavedWorkbooks unsaved;
    std::string expected = "完了しました\n\n保存できなかったブック:";
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "book" + std::to_string(i) + ".xlsx";
        unsaved.Add({name, "read-only"});
        // Only the first ten reach the expected text; books 11 and 12 appear just in the count of
        // 2.
        if (i <= 10) expected += "\n" + name + "\n  read-only";
    }
    EXPECT_EQ(CompletionMessage(unsaved), expected + "\nほか 2 件");
    // Cutting the byte length of the completion sentence off the front leaves the blank line,
    // heading and names, which both messages share.
    EXPECT_EQ(CancelledMessage(3, 20, unsaved),
              "中止しました\n\n20 件のブックのうち 3 件を保存しました。" + expected.substr(std::string("完了しました").size()) +
                  "\nほか 2 件");
    // Exactly ten is the limit case: all are shown, so no line for the rest may appear. Their
    // empty reasons add no indented line either.
    UnsavedWorkbooks ten;
    for (int i = 0; i < 10; ++i) ten.Add({"x.xlsx", ""});
    EXPECT_EQ(CompletionMessage(ten).find("ほか"), std::string::npos);
}

// The hooks of a run watched by the user: each workbook announced before it
// is opened, the stop asked only between workbooks, and a stop honoured
// before the next workbook with the saved count in the message.
TEST_F(BatchExeTest, ProgressAndCancel) {
    struct Case {
        const char* name;
        FixedList list;
        int stopAtAsk;            // the n-th question answers yes (1-based); 0: never
        const char* failingSave;  // a save Excel refuses, if any
        Lines events;             // hooks and opens, in order
        const char* message;
    };
    // The question is put only before the second and later workbooks, so a list of one or none
    // completes even with stopAtAsk 1. In the refused-save row, a.xlsx is saved and b.xlsx is not,
    // so the message counts 1 of 3.
    const Case cases[] = {
        {"never stopped", three, 0, nullptr,
         {"start 0/3 " + InFolder("a.xlsx"), "open " + InFolder("a.xlsx"), "asked",
          "start 1/3 " + InFolder("b.xlsx"), "open " + InFolder("b.xlsx"), "asked",
          "start 2/3 " + InFolder("c.xlsx"), "open " + InFolder("c.xlsx")},
         kDoneMessage},
        {"stopped after the first", three, 1, nullptr,
         {"start 0/3 " + InFolder("a.xlsx"), "open " + InFolder("a.xlsx"), "asked"},
         "中止しました\n\n3 件のブックのうち 1 件を保存しました。"},
        {"stopped after a refused save", three, 2, "b.xlsx",
         {"start 0/3 " + InFolder("a.xlsx"), "open " + InFolder("a.xlsx"), "asked",
          "start 1/3 " + InFolder("b.xlsx"), "open " + InFolder("b.xlsx"), "asked"},
         "中止しました\n\n3 件のブックのうち 1 件を保存しました。\n\n保存できなかったブック:\nb.xlsx\n  Excel refused: book.Save call"},
        {"one workbook: never asked", FixedList{kFolder, {"a.xlsx"}}, 1, nullptr,
         {"start 0/1 " + InFolder("a.xlsx"), "open " + InFolder("a.xlsx")}, kDoneMessage},
        {"empty list", empty, 1, nullptr, {}, kDoneMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedExcel fresh;
        automation::Registry servers;
        fresh.RegisterIn(servers);
        if (c.failingSave) {
            // The n-th save is the one of the n-th workbook.
            const int position = c.failingSave[0] - 'a' + 1;
            // "b.xlsx" gives 'b' - 'a' + 1 = 2; this holds while every earlier workbook calls Save
            // once.
            fresh.FailOn("book.Save call", {.occurrence = position});
        }
        RecordingDialogs shown;
        Lines events;
        std::size_t openedSeen = 0;
        // The fake only collects opened paths, so the new ones are copied into events at the next
        // hook. openedSeen keeps each from being added twice.
        const auto noteOpens = [&] {
            for (; openedSeen < fresh.opened.size(); ++openedSeen) events.push_back("open " + fresh.opened[openedSeen]);
        };
        int asks = 0;
        RunServices services{servers, shown};
        services.workbookStarting = [&](int index, int count, const std::string& path) {
            // Opens are noted before the hook's own entry, or an earlier workbook's open would
            // appear after it.
            noteOpens();
            events.push_back("start " + std::to_string(index) + "/" + std::to_string(count) + " " + path);
        };
        services.cancelRequested = [&] {
            noteOpens();
            events.push_back("asked");
            // asks is raised before the comparison and so is at least 1, which is why stopAtAsk 0
            // never stops a run.
            return ++asks == c.stopAtAsk;
        };
        Batch_Exe(c.list, RunOptions{}, services);
        // No hook that notes opens follows the last workbook, so its open is picked up here.
        noteOpens();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(shown.messages, Lines{c.message});
        // Every workbook that was started was also closed and its Excel quit.
        EXPECT_EQ(std::count(fresh.log.begin(), fresh.log.end(), "app.Quit call"), fresh.instancesStarted);
        EXPECT_EQ(fresh.liveObjects, 0);
    }
}

}  // namespace
}  // namespace normalise::testing
