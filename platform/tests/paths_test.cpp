#include "platform/paths.h"

#include <gtest/gtest.h>

using platform::PathDelim;

TEST(Paths, ExcludeTrailingPathDelimiterRemovesOne) {
    const std::string d(1, PathDelim);
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter("data" + d), "data");
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter("data"), "data");
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter(d + d), d);
    EXPECT_EQ(platform::ExcludeTrailingPathDelimiter(""), "");
}

TEST(Paths, JoinNeverDoublesTheDelimiter) {
    const std::string d(1, PathDelim);
#ifdef _WIN32
    EXPECT_EQ(platform::JoinPath("C:\\", "a.xlsx"), "C:\\a.xlsx");
    EXPECT_EQ(platform::JoinPath("C:\\Data", "a.xlsx"), "C:\\Data\\a.xlsx");
#else
    EXPECT_EQ(platform::JoinPath("/", "a.xlsx"), "/a.xlsx");
    EXPECT_EQ(platform::JoinPath("/data", "a.xlsx"), "/data/a.xlsx");
    EXPECT_EQ(platform::JoinPath("/data/", "a.xlsx"), "/data/a.xlsx");
#endif
}

TEST(Paths, FileNameAndFolder) {
    const std::string d(1, PathDelim);
    EXPECT_EQ(platform::ExtractFileName("a" + d + "b" + d + "c.exe"), "c.exe");
    EXPECT_EQ(platform::ExtractFilePath("a" + d + "b" + d + "c.exe"), "a" + d + "b" + d);
    EXPECT_EQ(platform::ExtractFileName("c.exe"), "c.exe");
    EXPECT_EQ(platform::ExtractFilePath("c.exe"), "");
}
