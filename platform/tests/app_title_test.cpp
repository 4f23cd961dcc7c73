/*
 * Feeds executable paths to ApplicationTitle and compares titles: the name ends at its first dot,
 * and before an extension all capitals shrink to one.
 */
#include "platform/app_title.h"

#include <gtest/gtest.h>

TEST(ApplicationTitle, FromExecutableName) {
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/tidybook/tidybook", "tidybook"},
        {"/opt/tidybook/Tidybook", "Tidybook"},
        {"/opt/TIDYBOOK.EXE", "Tidybook"},
        {"/opt/Tidy.Book.exe", "Tidy"},
        {"/opt/ÄÖÜ.exe", "Äöü"},
        {"ＴＩＤＹ.exe", "Ｔｉｄｙ"},
        {"tool", "tool"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::ApplicationTitle(in), out) << in;
}
