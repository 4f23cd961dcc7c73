// The "Excel.Application" server through the automation layer, member by
// member as the normaliser calls them, with the failures a client sees.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "automation/error.h"
#include "automation/registry.h"
#include "engine/server/register.h"
#include "workbook_fixtures.h"

namespace engine::server::testing {
namespace {

using automation::ErrorCode;
using automation::OleObject;
using automation::Variant;

// googletest builds a new fixture for each test, so every test starts with its own registry,
// server object and empty folder. Tests open a workbook through Open, act on it as a client would,
// and compare the file at path_ afterwards.
class Server : public ::testing::Test {
protected:
    Server() {
        RegisterBuiltInExcel(servers_);
        // Asked for in lower case on purpose: the server is found whatever the case of its name.
        excel_ = servers_.CreateOleObject("excel.application");
    }
    // Opens a copy, so the source workbook is never edited, and remembers it in path_. A second
    // call replaces path_, so checks on the earlier file must come first. The object returned is
    // the active workbook, not the result of the Open call.
    OleObject Open(const std::filesystem::path& file) {
        path_ = folder_.Copy(file);
        excel_.GetObject("Workbooks").Call("Open", {path_.string()});
        return excel_.GetObject("ActiveWorkBook");
    }
    // Fetched anew for each use. The window answers for whichever sheet is active at the time of
    // the call.
    OleObject Window() const { return excel_.GetObject("ActiveWindow"); }

    // Declared before excel_, so it is destroyed after the object it created.
    automation::Registry servers_;
    OleObject excel_;
    TempFolder folder_;
    std::filesystem::path path_;
};

// Gives the code of the automation error that `call` throws, or -1 when it throws nothing, so an
// unexpected success shows up as a mismatch. An exception of another type passes through and fails
// the test.
ErrorCode CodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return e.code();
    }
    return static_cast<ErrorCode>(-1);
}

TEST_F(Server, AnswersTheNormalisersMembersAsExcelDoes) {
    excel_.Put("Visible", true);
    EXPECT_EQ(excel_.Get("visible"), Variant(true));
    OleObject book = Open(Generated() / "chartsheet.xlsx");  // Data, Chart (active), More

    EXPECT_EQ(excel_.GetObject("ActiveSheet").Get("Index").ToInt(), 2);
    EXPECT_EQ(book.GetObject("sheets").Get("count").ToInt(), 3);
    EXPECT_EQ(book.GetObject("WorkSheets").Get("Count").ToInt(), 2);
    // Index is the position among all sheets, WorkSheets(k) the k-th worksheet.
    EXPECT_EQ(book.GetObject("WorkSheets", {2}).Get("Index").ToInt(), 3);
    EXPECT_EQ(book.GetObject("sheets", {2}).Get("Name").ToString(), "Chart");
    EXPECT_EQ(book.GetObject("sheets", {2}).Get("Visible").ToInt(), -1);  // xlSheetVisible
    EXPECT_EQ(CodeOf([&] { book.GetObject("WorkSheets", {3}); }), ErrorCode::IndexOutOfRange);
    EXPECT_EQ(CodeOf([&] { book.GetObject("WorkSheets", {0}); }), ErrorCode::IndexOutOfRange);

    // The chart sheet's window: zoom only.
    EXPECT_EQ(Window().Get("Zoom").ToInt(), 75);
    EXPECT_EQ(CodeOf([&] { Window().Put("ScrollRow", 1); }), ErrorCode::Failed);

    OleObject more = book.GetObject("worksheets", {2});
    more.Call("ACTIVATE");
    EXPECT_EQ(excel_.GetObject("ActiveSheet").Get("Index").ToInt(), 3);
    EXPECT_EQ(Window().Get("zoom").ToInt(), 60);
    Window().Put("Zoom", "150");  // text converts as automation converts it
    EXPECT_EQ(Window().Get("Zoom").ToInt(), 150);
    Window().Put("View", 2);
    EXPECT_EQ(Window().Get("View").ToInt(), 2);
    EXPECT_EQ(Window().Get("Zoom").ToInt(), 60) << "page-break preview's default zoom";
    Window().Put("View", 1);
    EXPECT_EQ(Window().Get("Zoom").ToInt(), 150) << "normal view's remembered zoom";
    Window().Put("ScrollRow", 40);
    Window().Put("ScrollColumn", 3);
    EXPECT_EQ(Window().Get("ScrollRow").ToInt(), 40);
    EXPECT_EQ(Window().Get("ScrollColumn").ToInt(), 3);
    more.GetObject("Cells", {1}).Call("Select");

    EXPECT_EQ(book.Get("Saved"), Variant(false));
    book.Put("Saved", true);
    EXPECT_EQ(book.Get("Saved"), Variant(true));
    book.Call("Save");
    book.Call("Close");
    excel_.Call("Quit");
    EXPECT_EQ(CodeOf([&] { more.Call("Activate"); }), ErrorCode::Failed) << "a closed workbook's sheet";
}

// Each call must fail with its own code, and where a message is listed, with exactly that text.
// The workbook must come out of all of them unchanged, both in memory and on disk.
TEST_F(Server, RefusesWhatExcelRefuses) {
    OleObject book = Open(Generated() / "active_second.xlsx");
    const struct {
        const char* what;
        std::function<void()> call;
        ErrorCode code;
        const char* message;
    } cases[] = {
        {"zoom below 10", [&] { Window().Put("Zoom", 9); }, ErrorCode::Failed, "Window クラスの Zoom プロパティを設定できません。"},
        {"zoom above 400", [&] { Window().Put("Zoom", 401); }, ErrorCode::Failed, "Window クラスの Zoom プロパティを設定できません。"},
        {"zoom not a number", [&] { Window().Put("Zoom", "abc"); }, ErrorCode::TypeMismatch, "型が一致しません。"},
        {"view 4", [&] { Window().Put("View", 4); }, ErrorCode::Failed, "Window クラスの View プロパティを設定できません。"},
        {"row 0", [&] { Window().Put("ScrollRow", 0); }, ErrorCode::Failed, "Window クラスの ScrollRow プロパティを設定できません。"},
        {"unknown member", [&] { excel_.Get("Calculate"); }, ErrorCode::UnknownName, nullptr},
        {"unknown window member", [&] { Window().Get("WindowState"); }, ErrorCode::UnknownName, nullptr},
        {"sheets past the end", [&] { book.GetObject("sheets", {4}); }, ErrorCode::IndexOutOfRange, nullptr},
        {"select on a sheet that is not active", [&] { book.GetObject("WorkSheets", {3}).GetObject("Cells", {1}).Call("Select"); }, ErrorCode::Failed, nullptr},
    };
    // EXPECT does not stop the loop, so one wrong answer does not hide the cases after it; `what`
    // tells them apart in the output.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.code(), c.code) << c.what;
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message) << c.what;
            }
        }
    }
    EXPECT_EQ(Window().Get("Zoom").ToInt(), 100) << "nothing changed by a refused call";
    // Saving after nothing but refused calls must leave the bytes as they were, which shows that
    // none of them changed the workbook halfway.
    const std::string before = ReadBytes(path_);
    book.Call("Save");
    EXPECT_EQ(ReadBytes(path_), before) << "nothing changed, nothing written";
}

TEST_F(Server, AHiddenSheetIsTidiedButNeverLeftActive) {
    OleObject book = Open(Generated() / "hidden_first.xlsx");
    EXPECT_EQ(book.GetObject("WorkSheets", {1}).Get("Visible").ToInt(), 0);  // xlSheetHidden
    book.GetObject("WorkSheets", {1}).Call("Activate");  // hidden: Excel would refuse
    EXPECT_EQ(Window().Get("Zoom").ToInt(), 200);
    Window().Put("Zoom", 100);
    book.Call("Save");
    EXPECT_EQ(excel_.GetObject("ActiveSheet").Get("Name").ToString(), "Shown");
    // The hidden sheet's zoom differs from its original by design.
    CheckWorkbook("--sheet first --cell unchanged --view unchanged --zoom unchanged",
                  Generated() / "hidden_first.xlsx", path_, "Hidden: zoom 100, expected 200");
}

// The zoom is changed while the checker is told that it should not be, so the checker must object
// in each format. This guards against a checker that reads no zoom from one of them.
TEST_F(Server, EachFormatsCheckerSeesAZoomTheOptionsDidNotAskFor) {
    const struct {
        std::filesystem::path file;
        const char* found;  // the active sheet at 150 where it was at 100
    } cases[] = {
        {Corpus() / "sheetjs-freeze.xls", "B1: zoom 150, expected 100"},
        {Corpus() / "sheetjs-sheet_visibility5.xls", "Visible: zoom 150, expected 100"},
        {Corpus() / "sheetjs-sheet_visibility.xlsb", "Visible: zoom 150, expected 100"},
        {Generated() / "xmlss_freeze.xls", "B1: zoom 150, expected 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        OleObject book = Open(c.file);
        Window().Put("Zoom", 150);
        book.Call("Save");
        // The workbook is closed before the next round opens another, and the check below uses
        // path_ before that Open replaces it.
        book.Call("Close");
        CheckWorkbook("--sheet unchanged --cell unchanged --view unchanged --zoom unchanged", c.file, path_, c.found);
    }
}

TEST_F(Server, ASaveOfAReadOnlyFileFailsAndLeavesItAsItWas) {
    OleObject book = Open(Generated() / "active_second.xlsx");
    // Gives the save something to write. Without a change the file would be left alone and no
    // error would come.
    Window().Put("Zoom", 120);
    const std::string before = ReadBytes(path_);
    // Write permission is taken away after the open, so it is the save that meets the read-only
    // file.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    try {
        book.Call("Save");
        ADD_FAILURE() << "saved a read-only workbook";
    } catch (const automation::Error& e) {
        EXPECT_NE(std::string(e.what()).find("「active_second.xlsx」は読み取り専用のため保存できません"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path_), before);
}

TEST_F(Server, AFileChangedByAnotherProgramSinceOpeningIsNotOverwritten) {
    OleObject book = Open(Generated() / "active_second.xlsx");
    Window().Put("Zoom", 120);
    // Plays the other program: a different workbook takes the place of the opened one under the
    // same path.
    std::filesystem::copy_file(Generated() / "grouped.xlsx", path_, std::filesystem::copy_options::overwrite_existing);
    const std::string theirs = ReadBytes(path_);
    try {
        book.Call("Save");
        ADD_FAILURE() << "saved over a changed file";
    } catch (const automation::Error& e) {
        EXPECT_NE(std::string(e.what()).find("開いた後に別のプログラムで変更された"), std::string::npos) << e.what();
    }
    // The comparison is with the other program's bytes, not with those first opened, because its
    // work is what must survive.
    EXPECT_EQ(ReadBytes(path_), theirs);
}

TEST_F(Server, ASaveTheFolderRefusesFailsAndLeavesTheFileAsItWas) {
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions are POSIX";
#else
    // The superuser is not held back by permission bits, so the save would succeed and the test
    // would fail for no fault of the engine.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
#endif
    OleObject book = Open(Generated() / "active_second.xlsx");
    Window().Put("Zoom", 120);
    const std::string before = ReadBytes(path_);
    // Read and execute still let the workbook be found and read, but no file can be created in the
    // folder. The workbook itself stays writable, so the refusal comes from the folder.
    // TempFolder's destructor restores the permissions before it deletes.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::replace);
    try {
        book.Call("Save");
        ADD_FAILURE() << "saved into a folder that refuses new files";
    } catch (const automation::Error& e) {
        EXPECT_NE(std::string(e.what()).find("「active_second.xlsx」を保存できません"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path_), before);
}

}  // namespace
}  // namespace engine::server::testing
