/*
 * Feeds path text to the routines and compares the returned text, lengths and flags with fixed
 * expectations. The first group leaves the style argument out, so it follows the system it is
 * built on and needs separate Windows and POSIX rows. The later table tests pass a PathStyle per
 * row, which runs both rule sets on either system; the long-form test needs no style because those
 * routines have just Windows' rules. Each test stands alone and shares no state with the others.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

using platform::PathDelim;

TEST(Paths, ExcludeTrailingPathDelimiterRemovesOne) {
    // A one-character string, not a char: "data" + PathDelim would add the character's code to the
    // literal's address instead of joining text.
    const std::string d(1, PathDelim);
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter("data" + d), "data");
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter("data"), "data");
    // Two delimiters leave one, so removal must not loop until none is left.
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter(d + d), d);
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter(""), "");
}

TEST(Paths, JoinNeverDoublesTheDelimiter) {
    const std::string d(1, PathDelim);
#ifdef _WIN32
    // The folder's own delimiter goes first and one is put back: "C:\" becomes "C:", then
    // "C:\a.xlsx". Without the one put back, the result would be "C:a.xlsx", relative to the
    // drive's current folder.
    EXPECT_EQ(platform::JoinPath("C:\\", "a.xlsx"), "C:\\a.xlsx");
    // A trailing "/" counts as the folder's delimiter here too, and the joined path gets a
    // backslash in its place.
    EXPECT_EQ(platform::JoinPath("C:/", "a.xlsx"), "C:\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("C:\\Data", "a.xlsx"), "C:\\Data\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("C:\\Data\\", "a.xlsx"), "C:\\Data\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("\\\\server\\share", "a.xlsx"), "\\\\server\\share\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("\\\\server\\share\\", "a.xlsx"), "\\\\server\\share\\a.xlsx");
#else
    // The root shrinks to empty text before the delimiter is added, so an empty remainder must
    // still get one; skipping it would turn "/a.xlsx" into the relative "a.xlsx".
    EXPECT_EQ(platform::JoinPath("/", "a.xlsx"), "/a.xlsx");
    EXPECT_EQ(platform::JoinPath("/data", "a.xlsx"), "/data/a.xlsx");
    EXPECT_EQ(platform::JoinPath("/data/", "a.xlsx"), "/data/a.xlsx");
#endif
}

// The two parts join back into the input: "a/b/" + "c.exe". The folder part therefore keeps its
// last delimiter, and is empty when the path has none.
TEST(Paths, FileNameAndFolder) {
    const std::string d(1, PathDelim);
    EXPECT_EQ(platform::ExtractFileName("a" + d + "b" + d + "c.exe"), "c.exe");
    EXPECT_EQ(platform::ExtractFilePath("a" + d + "b" + d + "c.exe"), "a" + d + "b" + d);
    EXPECT_EQ(platform::ExtractFileName("c.exe"), "c.exe");
    EXPECT_EQ(platform::ExtractFilePath("c.exe"), "");
}

// Drives and shares exist on Windows only; libstdc++ does not see a share as
// absolute, hence our own rule.
TEST(Paths, DriveOrShareAndAbsolute) {
    // Here `root` leaves out the delimiter after the drive or share, unlike in the RootLength
    // table below: "C:\" gives 2 here and 3 there. The length alone does not settle `absolute`,
    // since "C:" and "C:\" both give 2 but differ there.
    const struct {
        const char* path;
        std::size_t root;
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

// The path forms by their text, in both systems' rules (on either system).
using platform::PathStyle;

TEST(PathForms, RootParentAndPlainWriting) {
    // `root` counts bytes of the path as given, with the delimiter after it. "\\server\共有\" is 9 +
    // 6 + 1 = 16, each of the two characters taking three bytes in UTF-8. `plain` and `parent` are
    // the expected normal form and its folder.
    const struct {
        PathStyle style;
        const char* path;
        std::size_t root;
        bool absolute;
        const char* plain;
        const char* parent;
    } cases[] = {
        {PathStyle::Windows, "C:\\Data\\a.xlsx", 3, true, "C:\\Data\\a.xlsx", "C:\\Data"},
        {PathStyle::Windows, "C:/Data//sub/./../a.xlsx", 3, true, "C:\\Data\\a.xlsx", "C:\\Data"},
        {PathStyle::Windows, "C:\\Data\\", 3, true, "C:\\Data", "C:\\"},
        {PathStyle::Windows, "C:\\", 3, true, "C:\\", "C:\\"},
        {PathStyle::Windows, "C:\\..", 3, true, "C:\\", "C:\\"},  // a root has no parent
        {PathStyle::Windows, "C:Data", 2, false, "C:Data", "C:"},
        {PathStyle::Windows, "\\Data", 1, false, "\\Data", "\\"},
        {PathStyle::Windows, "\\\\server\\共有\\経理\\売上2.xlsx", 16, true, "\\\\server\\共有\\経理\\売上2.xlsx",
         "\\\\server\\共有\\経理"},
        {PathStyle::Windows, "//server/share/dir/", 15, true, "\\\\server\\share\\dir", "\\\\server\\share"},
        {PathStyle::Windows, "\\\\server\\share\\", 15, true, "\\\\server\\share", "\\\\server\\share"},
        {PathStyle::Windows, "\\\\server\\share\\a\\..\\..", 15, true, "\\\\server\\share", "\\\\server\\share"},
        {PathStyle::Windows, "\\\\?\\C:\\Data\\a.xlsx", 7, true, "\\\\?\\C:\\Data\\a.xlsx", "\\\\?\\C:\\Data"},
        {PathStyle::Windows, "\\\\?\\C:\\", 7, true, "\\\\?\\C:\\", "\\\\?\\C:\\"},
        // Taken literally: "." and ".." are names there.
        {PathStyle::Windows, "\\\\?\\C:\\a\\..\\b", 7, true, "\\\\?\\C:\\a\\..\\b", "\\\\?\\C:\\a\\.."},
        {PathStyle::Windows, "\\\\?\\UNC\\server\\share\\dir\\a.xls", 21, true, "\\\\?\\UNC\\server\\share\\dir\\a.xls",
         "\\\\?\\UNC\\server\\share\\dir"},
        {PathStyle::Windows, "\\\\?\\unc\\server\\share", 20, true, "\\\\?\\unc\\server\\share", "\\\\?\\unc\\server\\share"},
        {PathStyle::Windows, "Data\\..\\..\\a.xlsx", 0, false, "..\\a.xlsx", ".."},
        {PathStyle::Windows, "a.xlsx", 0, false, "a.xlsx", ""},
        {PathStyle::Posix, "/data//sub/./../a.xlsx", 1, true, "/data/a.xlsx", "/data"},
        {PathStyle::Posix, "/", 1, true, "/", "/"},
        {PathStyle::Posix, "/..", 1, true, "/", "/"},
        {PathStyle::Posix, "//server/share", 1, true, "/server/share", "/server"},
        {PathStyle::Posix, "C:\\Data", 0, false, "C:\\Data", ""},  // one name on POSIX
        {PathStyle::Posix, "data/", 0, false, "data", ""},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, as the expectations below add no text of their own.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::RootLength(c.path, c.style), c.root);
        EXPECT_EQ(platform::IsAbsolutePath(c.path, c.style), c.absolute);
        EXPECT_EQ(platform::NormalPath(c.path, c.style), c.plain);
        // Takes the raw path, not the plain one, so trailing delimiters must not count as a level:
        // "C:\Data\" has the parent "C:\", not "C:\Data".
        EXPECT_EQ(platform::ParentPath(c.path, c.style), c.parent);
    }
}

TEST(PathForms, AbsoluteFromAFolderNeverFromTheCurrentDirectory) {
    // Extra ".." stop at the base's root: "..\..\.." from "\\server\share\dir" uses up "dir" and
    // stays at the share. An empty path gives the base itself, written plainly.
    const struct {
        PathStyle style;
        const char* path;
        const char* base;
        const char* absolute;
    } cases[] = {
        {PathStyle::Windows, "sub\\a.xlsx", "C:\\Data", "C:\\Data\\sub\\a.xlsx"},
        {PathStyle::Windows, "..", "C:\\Data", "C:\\"},
        {PathStyle::Windows, "\\Other", "C:\\Data", "C:\\Other"},
        {PathStyle::Windows, "\\Other", "\\\\server\\share\\dir", "\\\\server\\share\\Other"},
        {PathStyle::Windows, "..\\..\\..", "\\\\server\\share\\dir", "\\\\server\\share"},
        {PathStyle::Windows, "c:sub", "C:\\Data", "C:\\Data\\sub"},   // the base's own drive
        {PathStyle::Windows, "D:sub", "C:\\Data", "D:\\sub"},         // another drive: its root
        {PathStyle::Windows, "D:", "C:\\Data", "D:\\"},
        {PathStyle::Windows, "\\\\server\\share\\x", "C:\\Data", "\\\\server\\share\\x"},
        {PathStyle::Windows, "\\\\?\\UNC\\server\\share\\x", "C:\\Data", "\\\\?\\UNC\\server\\share\\x"},
        {PathStyle::Windows, "", "C:\\Data\\", "C:\\Data"},
        {PathStyle::Posix, "sub/a.xlsx", "/data", "/data/sub/a.xlsx"},
        {PathStyle::Posix, "../..", "/data", "/"},
        {PathStyle::Posix, "/abs", "/data", "/abs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " from " + c.base);
        EXPECT_EQ(platform::AbsolutePath(c.path, c.base, c.style), c.absolute);
    }
}

// The repeated-path rule compares keys: one place in every spelling is one key.
TEST(PathForms, KeysMatchEverySpellingOfOnePlace) {
    // Rows state whether two keys match, not what a key looks like, so its text may change freely.
    // The false rows guard against folding too much: "share" against "share2", another drive, and
    // letter case on POSIX.
    const struct {
        PathStyle style;
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {PathStyle::Windows, "C:\\Data\\A.xlsx", "c:/data/./a.XLSX", true},
        {PathStyle::Windows, "\\\\?\\C:\\Data\\a.xlsx", "C:\\Data\\a.xlsx", true},
        {PathStyle::Windows, "\\\\?\\UNC\\Server\\共有\\a.xlsx", "\\\\server\\共有\\sub\\..\\A.xlsx", true},
        {PathStyle::Windows, "\\\\server\\share\\a.xlsx", "\\\\server\\share2\\a.xlsx", false},
        {PathStyle::Windows, "C:\\Data\\a.xlsx", "D:\\Data\\a.xlsx", false},
        {PathStyle::Posix, "/data/A.xlsx", "/data/a.xlsx", false},
        {PathStyle::Posix, "/data/./sub/../a.xlsx", "/data/a.xlsx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // Comparing the equality with `same` lets one line check matching and differing pairs
        // alike.
        EXPECT_EQ(platform::PathKey(c.a, c.style) == platform::PathKey(c.b, c.style), c.same);
    }
}

TEST(PathForms, LongFormAndBack) {
    // A path already in long form must come back without a second prefix, and a relative one
    // unchanged, since the long form has no way to express it.
    const struct {
        const char* path;
        const char* longForm;
    } cases[] = {
        {"C:\\Data\\a.xlsx", "\\\\?\\C:\\Data\\a.xlsx"},
        {"C:/Data/sub/../a.xlsx", "\\\\?\\C:\\Data\\a.xlsx"},  // written plainly first: the long form is literal
        {"\\\\server\\share\\a.xlsx", "\\\\?\\UNC\\server\\share\\a.xlsx"},
        {"\\\\?\\C:\\x", "\\\\?\\C:\\x"},
        {"relative\\a.xlsx", "relative\\a.xlsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::LongForm(c.path), c.longForm);
    }
    // Dropping just "\\?\" would leave "UNC\server\share\a.xlsx", a relative path; the share's two
    // leading backslashes have to replace the whole "\\?\UNC\" prefix.
    EXPECT_EQ(platform::ShortForm("\\\\?\\UNC\\server\\share\\a.xlsx"), "\\\\server\\share\\a.xlsx");
    EXPECT_EQ(platform::ShortForm("\\\\?\\C:\\Data"), "C:\\Data");
    EXPECT_EQ(platform::ShortForm("C:\\Data"), "C:\\Data");
}
