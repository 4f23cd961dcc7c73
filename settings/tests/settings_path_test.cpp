/*
 * Checks that SettingsPath puts .INI in place of the extension, which starts at the last full stop
 * of the file name: "a.b.exe" becomes "a.b.INI", and a name without one has .INI appended.
 */
#include "settings/settings_path.h"

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace {

TEST(SettingsPathTest, ReplacesTheExtensionOfTheFileName) {
    const std::string d(1, platform::PathDelim);
    const std::string folder = d + "opt" + d + "my.tools" + d;
    EXPECT_EQ(settings::SettingsPath(folder + "Tidybook.exe"), folder + "Tidybook.INI");
    EXPECT_EQ(settings::SettingsPath(folder + "tool"), folder + "tool.INI");  // a full stop only in the folder
    EXPECT_EQ(settings::SettingsPath(folder + "a.b.exe"), folder + "a.b.INI");
    EXPECT_EQ(settings::SettingsPath(folder + "tidybook."), folder + "tidybook.INI");
}

}  // namespace
