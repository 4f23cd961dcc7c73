#include "listing/file_list.h"

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "listing/tests/temp_folder.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace listing {
namespace {

// Compared with Directory() to show that the list and the process stay in the same folder.
std::string Cwd() { return fs::current_path().string(); }

// The member root is built before SetUp and destroyed after TearDown, so the folder exists for as
// long as the process may be standing in it.
class FileListTest : public ::testing::Test {
protected:
    // Has to happen before a test builds its FileList, because the list starts from the working
    // directory.
    void SetUp() override { fs::current_path(root.Path()); }
    // Leaves the folder before root's destructor deletes it: Windows refuses to remove a process's
    // working directory, and elsewhere the next test would start from a folder that is gone.
    void TearDown() override { fs::current_path(fs::temp_directory_path()); }
    test::TempFolder root;
};

TEST_F(FileListTest, ListsMatchingPlainVisibleFilesInAlphabeticalOrder) {
    for (const char* name : {"Book.xlsx", "Book.xls", "Book.xlsm", "Book.xlsb", "Book.xls.bak", "Book.csv",
                             "b.xlsx", "A.xlsx", "c.xlsx"})
        root.File(name);
    // A folder whose name fits the mask, to show that the name alone does not get an entry listed.
    root.Folder("Old.xlsx");
    // Case is ignored in the order, so "A.xlsx" comes before "b.xlsx" and "c.xlsx" after the Book
    // files. "Book.xls.bak" fits because the mask ends in a star; "Book.csv" has no ".xls" and is
    // left out.
    Names expected = {"A.xlsx", "b.xlsx", "Book.xls", "Book.xls.bak", "Book.xlsb", "Book.xlsm", "Book.xlsx", "c.xlsx"};
#ifdef _WIN32
    // Hidden and system are attributes; read-only files are listed.
    const struct {
        const char* name;
        DWORD attributes;
    } marked[] = {{"hidden.xlsx", FILE_ATTRIBUTE_HIDDEN},
                  {"system.xlsx", FILE_ATTRIBUTE_SYSTEM},
                  {"both.xlsx", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
                  {"readonly.xlsx", FILE_ATTRIBUTE_READONLY}};
    // The attributes are set only after the file has been written, since a read-only file could
    // not be opened for writing.
    for (const auto& m : marked) {
        root.File(m.name);
        ASSERT_TRUE(SetFileAttributesW(fs::path(root / m.name).c_str(), m.attributes)) << m.name;
    }
    // Sorts after "c.xlsx", so appending keeps the expected names in order.
    expected.push_back("readonly.xlsx");
#else
    root.File(".hidden.xlsx");
    // The mask alone would let this name in, as it contains ".xls"; the leading full stop, which
    // marks it as hidden, keeps it out.
    root.File(".~lock.Book.xlsx#");
    root.File("~$Book.xlsx");  // Excel's owner file while Book.xlsx is open
    root.File("~$notes.txt");
    ASSERT_EQ(mkfifo((root / "pipe.xlsx").c_str(), 0600), 0);  // a run must never open a pipe
    // A link to a plain file is listed under the link's own name, while the next one, whose target
    // does not exist, is left out.
    fs::create_symlink(root / "Book.xlsx", root / "link.xlsx");
    fs::create_symlink(root / "gone.xlsx", root / "dangling.xlsx");
    expected.push_back("link.xlsx");
#endif

    const FileList list;
    EXPECT_EQ(list.Directory(), root.Path());
    EXPECT_EQ(list.Mask(), "*.xls*");
    EXPECT_EQ(list.Items(), expected);
    EXPECT_EQ(list.Count(), static_cast<int>(expected.size()));
    // Indexes count from 0, so 1 is the second name; an ItemIndex of -1 means that nothing is
    // selected.
    EXPECT_EQ(list.Item(1), "b.xlsx");
    EXPECT_EQ(list.ItemIndex(), -1);
}

// "Book.xlsx" fits both "*.xlsx" and "*.xls*" and appears twice, "Book.xlsm" fits only the last
// pattern and appears once. The result is sorted as a whole, not pattern by pattern: "notes.csv"
// comes last although its pattern stands second.
TEST_F(FileListTest, FileMatchingTwoPatternsIsListedTwice) {
    root.File("Book.xlsx");
    root.File("Book.xlsm");
    root.File("notes.csv");
    FileList list;
    list.ApplyFilePath("*.xlsx;*.CSV;*.xls*");
    EXPECT_EQ(list.Mask(), "*.xlsx;*.CSV;*.xls*");
    EXPECT_EQ(list.Items(), (Names{"Book.xlsm", "Book.xlsx", "Book.xlsx", "notes.csv"}));
}

// Every form of typed text, each applied to a fresh list of the root folder
// (which holds Book.xlsx, notes.txt and sub/ with inner/ and two workbooks).
TEST_F(FileListTest, ApplyFilePathTable) {
    root.File("Book.xlsx");
    root.File("notes.txt");
    root.File("sub/Inner.xlsx");
    root.File("sub/Data.xlsm");
    root.Folder("sub/inner");
    const std::string sub = root / "sub";

    struct Case {
        std::string text;
        std::string folder;        // expected Directory; "" = unchanged with an error
        std::string mask;
        Names items;
        std::string selected;      // expected selected item, "" for none
        std::string errorNames;    // the path the error names
        std::string reason = "見つかりません";
    };
    const Names rootItems = {"Book.xlsx"};
    const Names subItems = {"Data.xlsm", "Inner.xlsx"};
#ifdef _WIN32
    const std::string drive = root.Path().substr(0, 2);               // "C:"
    const std::string onDrive = root.Path().substr(2);                 // "\users\...\listing-test-N"
    const std::string driveRoot = drive + "\\";
#else
    const std::string driveRoot = "/";
#endif
    std::vector<Case> cases = {
        {"", root.Path(), "*.xls*", rootItems, "", ""},
        {sub, sub, "*.xls*", subItems, "", ""},
        {sub + "/", sub, "*.xls*", subItems, "", ""},
        {"sub", sub, "*.xls*", subItems, "", ""},
        {"sub/", sub, "*.xls*", subItems, "", ""},
        {"./sub/inner/..", sub, "*.xls*", subItems, "", ""},
        {"/", driveRoot, "*.xls*", {}, "", ""},
        {sub + "/*.xlsx", sub, "*.xlsx", {"Inner.xlsx"}, "", ""},
        {"*.XLSM", root.Path(), "*.XLSM", {}, "", ""},
        {"sub/D?ta.*", sub, "D?ta.*", {"Data.xlsm"}, "", ""},
        {sub + "/Inner.xlsx", sub, "*.xls*", subItems, "Inner.xlsx", ""},
        {"notes.txt", root.Path(), "notes.txt", {"notes.txt"}, "notes.txt", ""},
        {"missing", "", "", {}, "", "missing"},
        {"missing/", "", "", {}, "", "missing"},
        {root / "missing/Book.xlsx", "", "", {}, "", root / "missing"},
        {"sub/missing.xlsx", "", "", {}, "", "sub/missing.xlsx"},
        {"Book.xlsx/x", "", "", {}, "", "Book.xlsx", "フォルダではありません"},
        {"missing/*.xlsx", "", "", {}, "", "missing"},
    };
#ifdef _WIN32
    // Backslashes, drives and letter case as Windows takes them.
    const std::vector<Case> windows = {
        {sub + "\\", sub, "*.xls*", subItems, "", ""},
        {".\\sub\\inner\\..", sub, "*.xls*", subItems, "", ""},
        {drive + "sub", sub, "*.xls*", subItems, "", ""},                  // relative to the drive's folder
        {onDrive + "\\sub", sub, "*.xls*", subItems, "", ""},            // from the current drive's root
        {"\\", driveRoot, "*.xls*", {}, "", ""},
        {driveRoot, driveRoot, "*.xls*", {}, "", ""},
        // The folder is spelt as typed, as the system reports it.
        {drive + "\\" + onDrive.substr(1) + "\\SUB\\*.XLSX", root / "SUB", "*.XLSX", {"Inner.xlsx"}, "", ""},
        {"SUB", root / "SUB", "*.xls*", subItems, "", ""},
        {"sub\\INNER.XLSX", sub, "*.xls*", subItems, "Inner.xlsx", ""},  // listed: the mask stays
        {"BOOK.XLSX", root.Path(), "*.xls*", rootItems, "Book.xlsx", ""},
        {"Book.xlsx\\", "", "", {}, "", "Book.xlsx", "フォルダではありません"},
        {"sub\\missing\\x.xlsx", "", "", {}, "", "sub\\missing"},
        {"Q:\\nowhere", "", "", {}, "", "Q:\\"},                         // no such drive
    };
    cases.insert(cases.end(), windows.begin(), windows.end());
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        fs::current_path(root.Path());
        FileList list;
        if (c.folder.empty()) {
            try {
                list.ApplyFilePath(c.text);
                ADD_FAILURE() << "no error";
            } catch (const platform::Error& e) {
                EXPECT_NE(std::string(e.what()).find("'" + c.errorNames + "'"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            }
            EXPECT_EQ(list.Directory(), root.Path());
            EXPECT_EQ(list.Mask(), "*.xls*");
            EXPECT_EQ(list.Items(), rootItems);
        } else {
            list.ApplyFilePath(c.text);
            EXPECT_EQ(list.Directory(), c.folder);
            EXPECT_EQ(list.Mask(), c.mask);
            EXPECT_EQ(list.Items(), c.items);
            EXPECT_EQ(list.ItemIndex() < 0 ? "" : list.Item(list.ItemIndex()), c.selected);
        }
        EXPECT_EQ(Cwd(), root.Path());  // the list never changes the current directory
    }
}

#ifndef _WIN32
void CheckFoldersWithoutAccess() {
    test::TempFolder root;
    fs::current_path(root.Path());
    root.File("Book.xlsx");
    root.File("locked/Secret.xlsx");
    root.File("unreadable/Other.xlsx");
    fs::permissions(root / "locked", fs::perms::none);
    fs::permissions(root / "unreadable", fs::perms::owner_exec);  // can enter, cannot list
    FileList list;
    for (const char* text : {"locked", "unreadable"}) {
        SCOPED_TRACE(text);
        try {
            list.ApplyFilePath(text);
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("アクセスが拒否されました"), std::string::npos) << e.what();
        }
        EXPECT_EQ(list.Directory(), root.Path());
        EXPECT_EQ(list.Items(), (Names{"Book.xlsx"}));
        EXPECT_EQ(Cwd(), root.Path());
    }
    fs::current_path(fs::temp_directory_path());
}

TEST(FileList, FolderWithoutAccessIsRefusedAndNothingChanges) {
    if (geteuid() != 0) return CheckFoldersWithoutAccess();
    // Permissions do not bind the superuser: check as an ordinary user in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither returns into the test runner to go on with the
    // remaining tests nor runs the exit handlers inherited from the parent.
    if (child == 0) {
        // The group is changed first, because once the user has been given up the process may no
        // longer change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        CheckFoldersWithoutAccess();
        // Failures recorded in the child stay in its own memory, so the exit status carries them
        // to the parent: 0 for passed, 1 for failed, 2 for no change of user.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit; a child ended by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed in the child (2: could not become an ordinary user)";
}
#endif

// Both folders also hold an .xlsm file, which would show up if a change of folder brought the
// default mask back.
TEST_F(FileListTest, MaskStaysForLaterFolders) {
    root.File("a.xlsx");
    root.File("a.xlsm");
    root.File("sub/b.xlsx");
    root.File("sub/b.xlsm");
    FileList list;
    list.ApplyFilePath("*.xlsx");
    list.ApplyFilePath("sub");
    EXPECT_EQ(list.Mask(), "*.xlsx");
    EXPECT_EQ(list.Items(), (Names{"b.xlsx"}));
    // Relative to sub, where the previous call left the working directory.
    list.ApplyFilePath("..");
    EXPECT_EQ(list.Items(), (Names{"a.xlsx"}));
}

// A reading is observable: files created after it are missing until the next one.
TEST_F(FileListTest, ReadsOnlyWhenFolderOrMaskReallyChange) {
    root.File("a.xlsx");
    root.File("sub/s.xlsx");
    FileList list;
    int changes = 0;
    list.SetChanged([&] { ++changes; });
    // Created after the constructor's reading, so it shows up in Items only if the list reads
    // again.
    root.File("new.xlsx");

    // Different spellings of the folder and the mask already in force; none may cause a reading or
    // a call of the callback.
    for (const std::string& same : {root.Path(), root.Path() + "/", std::string("."), std::string("sub/.."),
                                    std::string("*.xls*")}) {
        list.ApplyFilePath(same);
        EXPECT_EQ(list.Items(), (Names{"a.xlsx"})) << same;
    }
    EXPECT_EQ(changes, 0);

    // It selects the same files as "*.xls*", yet counts as a new mask and so causes a reading that
    // finds "new.xlsx".
    list.ApplyFilePath("*.XLS*");  // masks compare exactly
    EXPECT_EQ(list.Items(), (Names{"a.xlsx", "new.xlsx"}));
    EXPECT_EQ(changes, 1);

    list.ApplyFilePath("sub");
    EXPECT_EQ(list.Items(), (Names{"s.xlsx"}));
    EXPECT_EQ(changes, 2);
}

// tidybook-batch goes straight on to the folder it was given: the working
// directory is not read first, and is read once it is the folder asked for.
TEST_F(FileListTest, AnUnreadListReadsTheFolderItIsGivenFirst) {
    root.File("a.xlsx");
    root.File("sub/s.xlsx");
    // "sub" has to stay last: it moves the working directory, and a list built after it would no
    // longer start in root as the check below expects.
    for (const std::string& given : {std::string("."), root.Path(), std::string("*.xls*"), std::string("sub")}) {
        FileList list{FileList::Unread{}};
        EXPECT_EQ(list.Directory(), root.Path());
        // The folder is known at once, but a.xlsx is not counted because nothing has been read
        // yet.
        EXPECT_EQ(list.Count(), 0);
        int changes = 0;
        list.SetChanged([&] { ++changes; });
        list.ApplyFilePath(given);
        EXPECT_EQ(list.Items(), given == "sub" ? Names{"s.xlsx"} : Names{"a.xlsx"}) << given;
        // Exactly one change, even for ".", which a list that has already read its folder would
        // ignore.
        EXPECT_EQ(changes, 1) << given;
    }
}

// Indexes are checked against the sorted names: d.xlsx is at 1 in {b, d} and again at 1 in {a, d},
// because one name before it goes and another comes.
TEST_F(FileListTest, UpdatePicksUpChangesAndKeepsTheSelection) {
    root.File("b.xlsx");
    root.File("d.xlsx");
    FileList list;
    int changes = 0;
    list.SetChanged([&] { ++changes; });
    list.ApplyFilePath(root / "d.xlsx");
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);  // selection only, no reading

    root.File("a.xlsx");
    fs::remove(root / "b.xlsx");
    list.Update();
    EXPECT_EQ(list.Items(), (Names{"a.xlsx", "d.xlsx"}));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(changes, 2);

    // The selected entry's own path changes nothing, not even a reading.
    root.File("c.xlsx");
    list.ApplyFilePath(root / "d.xlsx");
    EXPECT_EQ(list.Items(), (Names{"a.xlsx", "d.xlsx"}));
    EXPECT_EQ(changes, 2);

    // Once the selected file itself is gone, Update has nothing left to select and the index falls
    // back to -1.
    fs::remove(root / "d.xlsx");
    list.Update();
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(FileListTest, UpdateOfAVanishedFolderFailsAndKeepsTheEntries) {
    root.File("gone/a.xlsx");
    // The list takes its folder from the working directory, which is moved away again before the
    // deletion because Windows would not remove it otherwise.
    fs::current_path(root / "gone");
    FileList list;
    fs::current_path(root.Path());
    fs::remove_all(root / "gone");
    try {
        list.Update();
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        // The whole message is compared, so a change to its wording in the program has to be made
        // here too.
        EXPECT_EQ(std::string(e.what()), "フォルダ '" + (root / "gone") + "' に移動できません: 見つかりません");
    }
    EXPECT_EQ(list.Items(), (Names{"a.xlsx"}));
    // An absolute path still works from a list whose folder is gone.
    list.ApplyFilePath(root.Path());
    EXPECT_EQ(list.Directory(), root.Path());
}

#ifdef _WIN32
// A path built from char8_t text is taken as UTF-8, while one built from a plain std::string would
// go through the system's code page on Windows.
std::wstring Wide(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring(); }

// A drive's root keeps its one delimiter: the listed folder is "C:\" and an
// item's full path "C:\name", which selects the item again unchanged.
TEST_F(FileListTest, DriveRootIsListedWithOneDelimiter) {
    const std::string driveRoot = root.Path().substr(0, 3);
    // Not a workbook's name (the mask becomes the name): the path table,
    // run at the same time in a process of its own, lists the root's workbooks.
    const std::string name = "tidybook-listing-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    const std::string file = driveRoot + name;
    HANDLE h = CreateFileW(Wide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "cannot create a file in " << driveRoot;
    CloseHandle(h);
    struct Remove {
        std::wstring path;
        ~Remove() { DeleteFileW(path.c_str()); }
    } remove{Wide(file)};

    FileList list;
    int changes = 0;
    list.SetChanged([&] { ++changes; });
    list.ApplyFilePath(file);
    EXPECT_EQ(list.Directory(), driveRoot);
    EXPECT_EQ(Cwd(), root.Path());  // unchanged
    ASSERT_GE(list.ItemIndex(), 0);
    EXPECT_EQ(list.Item(list.ItemIndex()), name);
    EXPECT_EQ(platform::JoinPath(list.Directory(), list.Item(list.ItemIndex())), file);
    const int afterSelecting = changes;
    list.ApplyFilePath(driveRoot.substr(0, 2) + "/" + name);  // the same file in other spellings
    list.ApplyFilePath(platform::AsciiLower(file));
    EXPECT_EQ(changes, afterSelecting);
}

// Wine serves \\localhost\tidybook-listing from a folder of the build (the
// test set-up links it into the prefix); elsewhere the test is skipped.
// libstdc++ does not take "\\server\share" for an absolute path: the list
// must, or it would first return to a folder that may be gone.
TEST_F(FileListTest, ShareFoldersAreListedAndJoined) {
    const std::string share = "\\\\localhost\\tidybook-listing";
    if (GetFileAttributesW(Wide(share).c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no share " << share;
    const std::string top = share + "\\case-" + std::to_string(GetCurrentProcessId());
    for (const std::string& folder : {top, top + "\\sub", top + "\\gone"})
        ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr)) << folder;
    for (const std::string& file : {top + "\\a.xlsx", top + "\\sub\\b.xlsx", top + "\\sub\\c.xlsm"}) {
        HANDLE h = CreateFileW(Wide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << file;
        CloseHandle(h);
    }
    struct Remove {
        std::string top;
        ~Remove() {
            for (const char* f : {"\\a.xlsx", "\\sub\\b.xlsx", "\\sub\\c.xlsm"}) DeleteFileW(Wide(top + f).c_str());
            for (const char* d : {"\\sub", "\\gone", ""}) RemoveDirectoryW(Wide(top + d).c_str());
        }
    } remove{top};

    FileList list;
    list.ApplyFilePath(top + "\\sub\\");
    EXPECT_EQ(list.Directory(), top + "\\sub");
    EXPECT_EQ(list.Items(), (Names{"b.xlsx", "c.xlsm"}));
    list.ApplyFilePath("..\\A.XLSX");
    EXPECT_EQ(list.Directory(), top);
    ASSERT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(platform::JoinPath(list.Directory(), list.Item(0)), top + "\\a.xlsx");
    list.ApplyFilePath("\\");  // the share's root: the share has no drive
    EXPECT_EQ(list.Directory(), share);
    EXPECT_EQ(platform::JoinPath(list.Directory(), "x.xlsx"), share + "\\x.xlsx");

    list.ApplyFilePath(top + "\\gone");
    fs::current_path(root.Path());
    ASSERT_TRUE(RemoveDirectoryW(Wide(top + "\\gone").c_str()));
    list.ApplyFilePath(top + "\\sub\\*.xlsm");
    EXPECT_EQ(list.Directory(), top + "\\sub");
    EXPECT_EQ(list.Items(), (Names{"c.xlsm"}));
    EXPECT_EQ(Cwd(), root.Path());  // unchanged
}
#endif

}  // namespace
}  // namespace listing
