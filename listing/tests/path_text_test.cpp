/*
 * Runs SplitPathText over a table of typed texts and compares the folder and the last part it
 * returns. The rows differ by platform because drives, shares and backslashes divide a text only
 * on Windows.
 */
#include "listing/path_text.h"

#include <gtest/gtest.h>

namespace listing {
namespace {

// The folder loses its closing delimiter except at a root: "C:\Book.xlsx" gives "C:\", since "C:"
// alone would mean the current folder of that drive. The last part is empty when the text ends in
// a delimiter or is only a drive or a share.
struct SplitCase {
    const char* text;
    const char* folder;
    const char* last;
};

TEST(SplitPathText, Table) {
    const SplitCase cases[] = {
#ifdef _WIN32
        {"C:\\Data\\Book.xlsx", "C:\\Data", "Book.xlsx"},
        {"C:\\Book.xlsx", "C:\\", "Book.xlsx"},
        {"C:Book.xlsx", "C:", "Book.xlsx"},
        {"D:", "D:", ""},
        {"\\Data\\", "\\Data", ""},
        {"\\Book.xlsx", "\\", "Book.xlsx"},
        {"\\\\server\\share", "\\\\server\\share", ""},
        {"\\\\server\\share\\*.xlsx", "\\\\server\\share\\", "*.xlsx"},
        {"sub/inner\\*.xls*", "sub/inner", "*.xls*"},
        {"C:\\", "C:\\", ""},
        {"C:sub\\Book.xlsx", "C:sub", "Book.xlsx"},
        {"\\\\server\\share\\dir\\", "\\\\server\\share\\dir", ""},
        {"\\\\server\\share\\Book.xlsx", "\\\\server\\share\\", "Book.xlsx"},
#else
        {"/data/books/Book.xlsx", "/data/books", "Book.xlsx"},
        {"/Book.xlsx", "/", "Book.xlsx"},
        {"/", "/", ""},
        {"/data/", "/data", ""},
        {"sub/inner/*.xlsx", "sub/inner", "*.xlsx"},
        {"Book.xlsx", "", "Book.xlsx"},
        {"C:\\Data", "", "C:\\Data"},  // no drives or backslashes on POSIX
#endif
    };
    for (const auto& c : cases) {
        const PathText p = SplitPathText(c.text);
        EXPECT_EQ(p.folder, c.folder) << c.text;
        EXPECT_EQ(p.last, c.last) << c.text;
    }
}

}  // namespace
}  // namespace listing
