/*
 * Exercises saving through a temporary file that takes the target's place on Commit. Each test
 * gets a folder of its own from the fixture, writes through a ReplacementFile in an inner block,
 * and checks content and folder entries after the block has destroyed the object. Counting entries
 * is how a leftover temporary file would show. The cases cover a commit, a missing commit, a
 * missing folder, links, and attributes on Windows.
 */
#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in separate
        // folders.
        dir = fs::temp_directory_path() / ("replacement-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, which would upset the
        // entry counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Gives the owner full access back first, since remove_all has to list the folder and
        // delete from it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    static std::string Read(const fs::path& p) {
        // Binary mode keeps line breaks as stored. The stream closes on return, so no handle to
        // the target stays open when Commit follows.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the test goes on.
    static void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // Counts direct entries only, with a folder as one entry, and includes hidden files.
    std::size_t EntryCount() const { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }
    fs::path dir;
};

TEST_F(ReplacementFileTest, CommitReplacesContentAndKeepsPermissions) {
    const auto target = dir / "book.xlsx";
    WriteFile(target, "old");
#ifdef _WIN32
    // Windows keeps what matters of a file in its attributes.
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
#else
    // Sets a mode of 0640, so that a file created with common defaults such as 0644 or 0600 would
    // fail the check below.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    {
        platform::ReplacementFile f(target);
        const auto temp = f.TemporaryPath().filename().string();
        EXPECT_EQ(temp.front(), '.');                             // hidden
        EXPECT_EQ(temp.find(".xls"), std::string::npos);          // never matches "*.xls*"
        f.Write("new content");
        // Until Commit the target must still hold its old content, even though Write has already
        // been called.
        EXPECT_EQ(Read(target), "old");
        f.Commit();
    }
    EXPECT_EQ(Read(target), "new content");
#ifdef _WIN32
    // Masks out the two attributes of interest, since the system may set others such as the
    // archive bit.
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
#else
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    EXPECT_EQ(EntryCount(), 1u);
}

#ifdef _WIN32
// A new file must not keep the temporary file's hidden attribute.
TEST_F(ReplacementFileTest, ANewFileIsNeitherHiddenNorTemporary) {
    const auto target = dir / "new.INI";
    {
        platform::ReplacementFile f(target);
        f.Write("x");
        f.Commit();
    }
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
    EXPECT_EQ(EntryCount(), 1u);
}

// A read-only file is never replaced: the commit fails, the file
// stays as it was and the temporary file goes.
TEST_F(ReplacementFileTest, AReadOnlyFileIsLeftAsItWas) {
    const auto target = dir / "book.xlsx";
    WriteFile(target, "old");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        platform::ReplacementFile f(target);
        f.Write("new content");
        // The throw is caught inside the block, so the object's destructor still runs before the
        // entry count is taken.
        EXPECT_THROW(f.Commit(), std::runtime_error);
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(EntryCount(), 1u);
    // Windows refuses to delete a read-only file, so the attribute goes before TearDown empties
    // the folder.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

TEST_F(ReplacementFileTest, WithoutCommitTheOriginalStaysAndTheTemporaryGoes) {
    const auto target = dir / "book.xlsx";
    WriteFile(target, "old");
    {
        platform::ReplacementFile f(target);
        f.Write("partial");
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(ReplacementFileTest, MissingFolderFailsWithoutLeavingAnything) {
    const auto target = dir / "gone" / "book.xlsx";
    // The constructor itself must throw, before any Write. The count of 0 also shows that the
    // missing folder was not created.
    EXPECT_THROW(platform::ReplacementFile f(target), std::runtime_error);
    EXPECT_EQ(EntryCount(), 0u);
}

// A workbook reached through a link (here a relative one into another
// folder, through a second link) is saved into the file the link names;
// the links stay links and nothing is left beside them.
TEST_F(ReplacementFileTest, LinkIsWrittenThroughToItsFile) {
    fs::create_directories(dir / "real");
    fs::create_directories(dir / "links");
    const auto real = dir / "real" / "book.xlsx";
    WriteFile(real, "old");
    std::error_code ec;
    // The error code overload lets the test skip where the system refuses links. Once this link
    // exists, the next call may use the throwing form.
    fs::create_symlink("../real/book.xlsx", dir / "links" / "middle.xlsx", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    fs::create_symlink("middle.xlsx", dir / "links" / "book.xlsx");
    {
        platform::ReplacementFile f(dir / "links" / "book.xlsx");
        // The temporary file belongs beside the real workbook, not beside the link. canonical is
        // applied because the system's temporary folder may itself be reached through a link.
        EXPECT_EQ(f.TemporaryPath().parent_path(), fs::canonical(dir / "real"));
        f.Write("new content");
        f.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "links" / "book.xlsx")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "links" / "middle.xlsx")));
    EXPECT_EQ(fs::read_symlink(dir / "links" / "book.xlsx"), fs::path("middle.xlsx"));
    EXPECT_EQ(Read(real), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "links"), fs::directory_iterator()), 2);
}

TEST_F(ReplacementFileTest, DanglingLinkIsAnErrorAndStays) {
    const auto link = dir / "book.xlsx";
    std::error_code ec;
    fs::create_symlink("gone.xlsx", link, ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    try {
        platform::ReplacementFile f(link);
        // FAIL returns from the test at once, so the checks after the catch run only when the
        // constructor has thrown.
        FAIL() << "a dangling link was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("リンク先が見つからない"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace
