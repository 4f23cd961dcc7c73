/*
 * Checks how paths are joined, split into folder and name, and classed by their root. Tests that
 * build their input from PathDelim run alike on both systems, while drives and shares sit behind
 * _WIN32, with separate POSIX expectations in the other branch. The tests work on strings and
 * create no files.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

using platform::PathDelim;

TEST(Paths, ExcludeTrailingPathDelimiterRemovesOne) {
    const std::string d(1, PathDelim);
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter("data" + d), "data");
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter("data"), "data");
    // One call removes at most one delimiter, so two in a row leave one.
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter(d + d), d);
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter(""), "");
}

TEST(Paths, JoinNeverDoublesTheDelimiter) {
    const std::string d(1, PathDelim);
#ifdef _WIN32
    EXPECT_EQ(platform::JoinPath("C:\\", "a.xlsx"), "C:\\a.xlsx");
    // The trailing forward slash counts as a delimiter here and comes back as a backslash.
    EXPECT_EQ(platform::JoinPath("C:/", "a.xlsx"), "C:\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("C:\\Data", "a.xlsx"), "C:\\Data\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("C:\\Data\\", "a.xlsx"), "C:\\Data\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("\\\\server\\share", "a.xlsx"), "\\\\server\\share\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("\\\\server\\share\\", "a.xlsx"), "\\\\server\\share\\a.xlsx");
#else
    EXPECT_EQ(platform::JoinPath("/", "a.xlsx"), "/a.xlsx");
    EXPECT_EQ(platform::JoinPath("/data", "a.xlsx"), "/data/a.xlsx");
    EXPECT_EQ(platform::JoinPath("/data/", "a.xlsx"), "/data/a.xlsx");
#endif
}

TEST(Paths, FileNameAndFolder) {
    const std::string d(1, PathDelim);
    EXPECT_EQ(platform::ExtractFileName("a" + d + "b" + d + "c.exe"), "c.exe");
    // The folder keeps its trailing delimiter, so folder plus name gives the input back.
    EXPECT_EQ(platform::ExtractFilePath("a" + d + "b" + d + "c.exe"), "a" + d + "b" + d);
    EXPECT_EQ(platform::ExtractFileName("c.exe"), "c.exe");
    EXPECT_EQ(platform::ExtractFilePath("c.exe"), "");
}

// Drives and shares exist on Windows only; libstdc++ does not see a share as
// absolute, hence our own rule.
TEST(Paths, DriveOrShareAndAbsolute) {
    const struct {
        const char* path;
        // Length of the drive or share prefix without the delimiter after it: 2 for "C:", and 2 +
        // 6 + 1 + 5 = 14 for "\\server\share".
        std::size_t root;
        // Listed apart from the root, as neither implies the other: "C:" has a root of 2 and is
        // not absolute, "/data/a.xlsx" has 0 and is.
        bool absolute;
    } cases[] = {
#ifdef _WIN32
        {"C:\\Data\\a.xlsx", 2, true},
        {"c:/Data", 2, true},
        {"C:\\", 2, true},
        {"C:", 2, false},            // drive C's current folder
        {"C:Data\\a.xlsx", 2, false},
        {"\\Data", 0, false},        // the current drive's root
        {"\\\\server\\share\\dir\\a.xls", 14, true},
        {"\\\\server\\share", 14, true},
        {"//server/share/dir", 14, true},
        {"\\\\?\\C:\\Data", 6, true},
        {"Data\\a.xlsx", 0, false},
        {"1:\\Data", 0, false},
        {"", 0, false},
#else
        {"/data/a.xlsx", 0, true},
        {"/", 0, true},
        {"data/a.xlsx", 0, false},
        {"C:\\Data", 0, false},
        {"//server/share", 0, true},
        {"", 0, false},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DriveOrShareLength(c.path), c.root) << c.path;
        EXPECT_EQ(platform::IsAbsolutePath(c.path), c.absolute) << c.path;
    }
}
