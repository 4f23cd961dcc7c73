// Where the settings file lives: beside the executable while its folder is
// writable, otherwise in the user's configuration folder.
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include "settings/settings_path.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "fake_form.h"
#include "settings/load_save.h"
#include "temp_dir.h"
#endif

namespace {

using settings::UserFolders;

TEST(SettingsLocationTest, UserFileFollowsTheXdgRules) {
    struct Case {
        UserFolders folders;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{"/cfg", "/home/u", {}}, "/cfg/tidybook/tidybook.INI"},
        {{"/cfg/", "/home/u", {}}, "/cfg/tidybook/tidybook.INI"},
        {{std::nullopt, "/home/u", {}}, "/home/u/.config/tidybook/tidybook.INI"},
        {{"", "/home/u", {}}, "/home/u/.config/tidybook/tidybook.INI"},
        {{"relative/cfg", "/home/u", {}}, "/home/u/.config/tidybook/tidybook.INI"},  // ignored, as XDG says
        {{std::nullopt, std::nullopt, {}}, std::nullopt},
        {{"rel", "also-rel", {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folders.xdgConfigHome.value_or("(unset)") + " " + c.folders.home.value_or("(unset)"));
#ifdef _WIN32
        (void)c;  // Windows has its own rule, below.
#else
        EXPECT_EQ(settings::UserSettingsPath(c.folders), c.expected);
#endif
    }
}

#ifdef _WIN32
TEST(SettingsLocationTest, UserFileOnWindowsIsInTheRoamingApplicationData) {
    struct Case {
        std::optional<std::string> appData;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\tidybook\\tidybook.INI"},
        {"C:\\Users\\u\\AppData\\Roaming\\", "C:\\Users\\u\\AppData\\Roaming\\tidybook\\tidybook.INI"},
        {"\\\\server\\home\\u", "\\\\server\\home\\u\\tidybook\\tidybook.INI"},
        {"AppData", std::nullopt},  // relative: never a place of its own
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appData.value_or("(unknown)"));
        EXPECT_EQ(settings::UserSettingsPath(UserFolders{std::nullopt, std::nullopt, c.appData}), c.expected);
    }
}
#endif

TEST(SettingsLocationTest, BesideTheExecutableUnlessItsFolderIsNotWritable) {
#ifdef _WIN32
    const UserFolders user{std::nullopt, std::nullopt, "C:\\Users\\u\\AppData\\Roaming"};
    const std::string exe = "C:\\Program Files\\Tidybook\\tidybook.exe";
    EXPECT_EQ(settings::ChooseSettingsPath(exe, false, user), "C:\\Users\\u\\AppData\\Roaming\\tidybook\\tidybook.INI");
#else
    const UserFolders user{"/cfg", "/home/u", {}};
    const std::string exe = "/usr/bin/tidybook";
    EXPECT_EQ(settings::ChooseSettingsPath(exe, false, user), "/cfg/tidybook/tidybook.INI");
#endif
    EXPECT_EQ(settings::ChooseSettingsPath(exe, true, user), settings::SettingsPath(exe));
    // With no user folder known, the designed place stays (and its write failure is reported).
    EXPECT_EQ(settings::ChooseSettingsPath(exe, false, UserFolders{}), settings::SettingsPath(exe));
}

#ifndef _WIN32

class SettingsLocationFilesTest : public settings_test::TempDirTest {};

TEST_F(SettingsLocationFilesTest, WritableFolderKeepsTheFileBesideTheExecutable) {
    const std::string exe = PathOf("tidybook");
    EXPECT_EQ(settings::SettingsFileForLoad(exe), PathOf("tidybook.INI"));
    EXPECT_EQ(settings::SettingsFileForSave(exe), PathOf("tidybook.INI"));
    EXPECT_EQ(EntryCount(), 0u);
}

// An installed program: the executable's folder is root's and read-only, and
// an unprivileged user closes the program. Run in a child that drops to uid
// 65534 when the tests run as root, since root writes through permission bits.
TEST_F(SettingsLocationFilesTest, ReadOnlyFolderSavesAndLoadsInTheUserConfigurationFolder) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "home");
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    // Read-only even for its owner, so that the case also holds without root.
    fs::permissions(dir / "bin", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "home", fs::perms::all);
    const std::string exe = PathOf("bin/tidybook");
    const std::string config = PathOf("home/cfg");
    const std::string expected = config + "/tidybook/tidybook.INI";

    enum { kOk = 0, kWrongSavePath = 1, kWrongLoadPath = 2, kError = 3, kNoUser = 4, kNotLoaded = 5 };
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(kNoUser);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        try {
            settings_test::FakeForm saved;
            saved.folderText = "/data/売上";
            const std::string savePath = settings::SettingsFileForSave(exe);
            if (savePath != expected) ::_exit(kWrongSavePath);
            settings::SaveSettings(savePath, saved);
            const std::string loadPath = settings::SettingsFileForLoad(exe);
            if (loadPath != expected) ::_exit(kWrongLoadPath);
            settings_test::FakeForm loaded;
            settings::LoadSettings(loadPath, loaded);
            ::_exit(loaded.applied == std::vector<std::string>{"/data/売上"} ? kOk : kNotLoaded);
        } catch (...) {
            ::_exit(kError);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoUser) GTEST_SKIP() << "cannot drop to an unprivileged user";
    ASSERT_EQ(WEXITSTATUS(status), kOk);
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_FALSE(fs::exists(PathOf("bin/tidybook.INI")));
    // The folders made for it are the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat((config + "/tidybook").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

#endif

}  // namespace
