// The parts of the runs for scripts that need no workbook: the list of
// names, the JSON text and the order and stop of parallel work. Runs over
// workbooks are the end-to-end test's.
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/arguments.h"
#include "cli/batch_command.h"
#include "cli/json_text.h"
#include "cli/ordered_jobs.h"
#include "cli/workbook_run.h"
#include "cli/workbook_sources.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace cli {
namespace {

using Names = std::vector<std::string>;

// Every path a source gives.
Names AllOf(WorkbookSource& source) {
    Names paths;
    while (std::optional<std::string> path = source.Next()) paths.push_back(std::move(*path));
    return paths;
}

std::string Absolute(const std::string& name) {
    return platform::Utf8FromPath(std::filesystem::absolute(platform::PathFromUtf8(name)));
}

TEST(ListedWorkbooks, LinesOrNulSeparatedNames) {
    const std::string absolute = Absolute("abs/x.xlsx");
    struct Case {
        std::string text;
        bool nul;
        Names expected;
    } cases[] = {
        {"a b.xlsx\n売上 2024.xlsx\r\n\n" + absolute + "\n", false,
         {Absolute("a b.xlsx"), Absolute("売上 2024.xlsx"), absolute}},
        {"last without line feed.xlsx", false, {Absolute("last without line feed.xlsx")}},
        // NUL-separated names may hold line feeds and carriage returns.
        {std::string("line\nfeed.xlsx") + '\0' + "cr\r.xlsx" + '\0' + '\0' + "日本.xlsx" + '\0', true,
         {Absolute("line\nfeed.xlsx"), Absolute("cr\r.xlsx"), Absolute("日本.xlsx")}},
        // Excel's owner files are left out as in a folder's listing.
        {"sub/~$Book.xlsx\nsub/Book.xlsx\n", false, {Absolute("sub/Book.xlsx")}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(AllOf(*ListedWorkbooks(in, c.nul)), c.expected);
    }
}

// Folders and workbooks named on the command line, in a folder of their own.
class PathWorkbooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("cli_paths-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        for (const char* name : {"books/a.xlsx", "books/b.xls", "books/notes.txt", "books/~$a.xlsx", "books/sub/c.xlsx",
                                 "other/d.xlsm", "other/report.bak"}) {
            std::filesystem::create_directories((root / name).parent_path());
            std::ofstream(root / name) << "x";
        }
#ifdef _WIN32
        // As Excel leaves it beside an open workbook.
        SetFileAttributesW((root / "books/~$a.xlsx").c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
        std::filesystem::create_symlink(root / "books", root / "linked books");
#endif
        // As the system reports the folder once changed into it.
        root = std::filesystem::canonical(root);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    std::string At(std::string name) const {
        std::replace(name.begin(), name.end(), '/', platform::PathDelim);
        return platform::JoinPath(platform::Utf8FromPath(root), name);
    }
    std::filesystem::path root, previous;
};

TEST_F(PathWorkbooksTest, FoldersAndWorkbooksInTheOrderGivenEachOnce) {
    struct Case {
        Names paths;
        bool recursive;
        Names expected;  // relative to the fixture's folder
    } cases[] = {
        {{"books"}, false, {"books/a.xlsx", "books/b.xls"}},
        {{"books"}, true, {"books/a.xlsx", "books/b.xls", "books/sub/c.xlsx"}},
        // A workbook named alone, whatever its name; folders and files in the order given.
        {{"other/report.bak", "books", "other/d.xlsm"}, false,
         {"other/report.bak", "books/a.xlsx", "books/b.xls", "other/d.xlsm"}},
        // Named twice, by another spelling, through its folder or a link to it
        // (Windows: in other letter case): once, where it first comes.
#ifdef _WIN32
        {{"books/b.xls", "./books/../books/b.xls", "books", "BOOKS/B.XLS"}, false, {"books/b.xls", "books/a.xlsx"}},
#else
        {{"books/b.xls", "./books/../books/b.xls", "books", "linked books"}, false, {"books/b.xls", "books/a.xlsx"}},
#endif
        {{"books", "books/sub", "books/sub/c.xlsx"}, true, {"books/a.xlsx", "books/b.xls", "books/sub/c.xlsx"}},
        // Excel's owner file is left out even when named; a mask narrows a folder.
        {{"books/~$a.xlsx", "books/*.xls"}, false, {"books/b.xls"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.paths));
        std::filesystem::current_path(root);
        Names expected;
        for (const std::string& name : c.expected) expected.push_back(At(name));
        EXPECT_EQ(AllOf(*PathWorkbooks(c.paths, c.recursive)), expected);
    }
}

TEST_F(PathWorkbooksTest, APathThatDoesNotExistIsAUsageErrorBeforeAnyListing) {
    struct Case {
        Names paths;
        std::string message;
    };
    std::vector<Case> cases = {
        {{"books", "gone.xlsx"}, "'gone.xlsx' が見つかりません"},
        {{"gone/*.xlsx", "books"}, "'gone/*.xlsx' が見つかりません"},
    };
#ifndef _WIN32
    ::mkfifo((root / "pipe").c_str(), 0600);
    cases.push_back({{"books", "pipe"}, "'pipe' はフォルダでもブックでもありません"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.paths));
        std::filesystem::current_path(root);
        try {
            PathWorkbooks(c.paths, false);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Checked before any folder was entered.
        EXPECT_EQ(std::filesystem::current_path(), root);
    }
    EXPECT_NO_THROW(CheckPaths({"books/*.xlsx", "other/report.bak", "books/sub/"}));
}

TEST(JsonString, EscapesAndKeepsUtf8Valid) {
    EXPECT_EQ(JsonString("売上 \"Q1\"\\a.xlsx"), "\"売上 \\\"Q1\\\"\\\\a.xlsx\"");
    EXPECT_EQ(JsonString("a\nb\tc\x01\x7f"), "\"a\\nb\\tc\\u0001\\u007f\"");
    // A POSIX name need not be UTF-8: bad bytes become U+FFFD, good ones stay.
    EXPECT_EQ(JsonString("x\xff\xe3\x81y\xed\xa0\x80z\xf0\x9f\x98\x80"),
              "\"x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\xf0\x9f\x98\x80\"");
}

WorkbookResult Result(Outcome outcome, std::size_t i) {
    WorkbookResult r;
    r.outcome = outcome;
    r.path = std::to_string(i);
    return r;
}

// Paths "0", "1", ... count-1, as a source gives them.
std::function<std::optional<std::string>()> Numbers(std::size_t count, std::atomic<std::size_t>* taken = nullptr) {
    auto next = std::make_shared<std::size_t>(0);
    return [=]() -> std::optional<std::string> {
        if (*next >= count) return std::nullopt;
        if (taken) ++*taken;
        return std::to_string((*next)++);
    };
}

TEST(RunInOrder, HandsBackInOrderWhateverFinishesFirst) {
    for (unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(jobs);
        std::vector<std::size_t> order;
        std::atomic<int> running{0}, most{0};
        const std::size_t started = RunInOrder(
            Numbers(40), jobs,
            [&](const std::string& path) {
                const std::size_t i = std::stoul(path);
                const int now = ++running;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                // Earlier items take longer, so that later ones finish first.
                volatile std::uint64_t spin = 0;
                for (std::size_t k = 0; k < (40 - i) * 20000; ++k) spin = spin + k;
                --running;
                return Result(Outcome::Saved, i);
            },
            [](const WorkbookResult&) { return false; },
            [&](std::size_t i, const WorkbookResult& r) {
                EXPECT_EQ(r.path, std::to_string(i));
                order.push_back(i);
            });
        EXPECT_EQ(started, 40u);
        ASSERT_EQ(order.size(), 40u);
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
        EXPECT_LE(most.load(), static_cast<int>(jobs));
    }
}

// However long the list, no more than a few results per thread wait for an
// earlier one: here the first takes long, and the others must not run ahead.
TEST(RunInOrder, HoldsAFewResultsPerThreadAtMost) {
    for (unsigned jobs : {2u, 3u}) {
        SCOPED_TRACE(jobs);
        std::atomic<std::size_t> taken{0};
        std::atomic<bool> firstDone{false};
        std::size_t mostAhead = 0, handed = 0;
        const std::size_t started = RunInOrder(
            Numbers(1000, &taken), jobs,
            [&](const std::string& path) {
                if (path == "0") {
                    // Long enough for the others to fill what room there is.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    firstDone = true;
                }
                return Result(Outcome::Saved, std::stoul(path));
            },
            [](const WorkbookResult&) { return false; },
            [&](std::size_t, const WorkbookResult&) {
                ++handed;  // as the run counts it, before this is called
                mostAhead = std::max(mostAhead, taken.load() - handed);
            });
        EXPECT_TRUE(firstDone);
        EXPECT_EQ(started, 1000u);
        EXPECT_LE(mostAhead, 4u * jobs);
        EXPECT_GE(mostAhead, 2u);  // the others did run ahead while the first was slow
    }
}

TEST(RunInOrder, FailureStopsStartingNewWork) {
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        std::atomic<std::size_t> calls{0};
        std::atomic<bool> failureHanded{false};
        std::vector<std::size_t> handed;
        const std::size_t started = RunInOrder(
            Numbers(100), jobs,
            [&](const std::string& path) {
                ++calls;
                const std::size_t i = std::stoul(path);
                // Those after the failure last until it is handed back, so
                // each other thread can have started one of them at most.
                for (int wait = 0; i > 5 && !failureHanded && wait < 5000; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return Result(i == 5 ? Outcome::Failed : Outcome::Saved, i);
            },
            [](const WorkbookResult& r) { return r.outcome == Outcome::Failed; },
            [&](std::size_t i, const WorkbookResult&) {
                handed.push_back(i);
                if (i == 5) failureHanded = true;
            });
        // What was started is handed back in full and in order; the rest never ran.
        EXPECT_EQ(calls.load(), started);
        EXPECT_GE(started, 6u);
        EXPECT_LE(started, 6u + jobs - 1);
        ASSERT_EQ(handed.size(), started);
        for (std::size_t i = 0; i < handed.size(); ++i) EXPECT_EQ(handed[i], i);
    }
}

// A folder that cannot be read half-way: nothing more is started, what was
// started is handed back, then the failure is raised.
TEST(RunInOrder, AFailingSourceStopsTheRunAndIsRaisedAfterwards) {
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        std::size_t given = 0;
        std::vector<std::size_t> handed;
        const auto next = [&]() -> std::optional<std::string> {
            if (given == 7) throw platform::Error("unreadable");
            return std::to_string(given++);
        };
        try {
            RunInOrder(
                next, jobs, [&](const std::string& path) { return Result(Outcome::Saved, std::stoul(path)); },
                [](const WorkbookResult&) { return false; },
                [&](std::size_t i, const WorkbookResult&) { handed.push_back(i); });
            ADD_FAILURE() << "no exception";
        } catch (const platform::Error& e) {
            EXPECT_STREQ(e.what(), "unreadable");
        }
        EXPECT_EQ(handed, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    }
}

// Excel serves one apartment's thread: several workbooks at once are refused
// before anything is listed or opened. A check reads with the built-in engine
// and may run in parallel whoever serves.
TEST(RunWorkbooks, ParallelRunsAreRefusedWhileExcelServes) {
    const automation::Registry none;
    for (int jobs : {0, 4}) {
        Arguments a;
        a.paths = {"no such folder"};
        a.jobs = jobs;
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(RunWorkbooks(a, none, true, {in, out, err}), kBadUsage);
        EXPECT_NE(err.str().find("--jobs は組み込みのブックエンジンでだけ使えます"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");

        a.check = true;
        std::ostringstream out2, err2;
        EXPECT_EQ(RunWorkbooks(a, none, true, {in, out2, err2}), kBadUsage);
        EXPECT_NE(err2.str().find("no such folder"), std::string::npos) << err2.str();
    }
}

}  // namespace
}  // namespace cli
