// A settings file that cannot be written: the error names it, and nothing at
// all is written. Permission cases run as an unprivileged user (a child
// process that drops to uid 65534 when the tests run as root, since root
// writes through permission bits).
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "fake_form.h"
#include "settings/load_save.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using settings_test::FakeForm;
using settings_test::ReadBytes;
using settings_test::WriteBytes;

enum Outcome { kSaved = 0, kCannotWrite = 1, kOtherError = 2, kNoUser = 3 };

// Saves a fresh form's settings to `ini` as an unprivileged user.
int SaveAsUser(const std::string& ini) {
    const std::function<int()> save = [&] {
        try {
            FakeForm form;
            form.folderText = "/data";
            settings::SaveSettings(ini, form);
            return kSaved;
        } catch (const platform::Error& e) {
            return std::string(e.what()) == ini + " に書き込めません" ? kCannotWrite : kOtherError;
        }
    };
    if (::geteuid() != 0) return save();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(kNoUser);
        ::_exit(save());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kOtherError;
}

class WriteFailureTest : public settings_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::permissions(dir, fs::perms::all);  // open to the unprivileged user unless a test closes it
    }
    static constexpr const char* kBefore = "; mine\n[Form]\nTop=1\n";
};

TEST_F(WriteFailureTest, FolderThatDoesNotExistOrIsAFile) {
    WriteBytes(dir / "plain", "x");
    for (const std::string& ini : {PathOf("missing/Tidybook.INI"), PathOf("plain/Tidybook.INI")}) {
        SCOPED_TRACE(ini);
        try {
            settings::SaveSettings(ini, FakeForm());
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), ini + " に書き込めません");
        }
    }
    EXPECT_EQ(ReadBytes(dir / "plain"), "x");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(WriteFailureTest, ReadOnlyOrUnreadableFileIsLeftAlone) {
    // An unreadable file cannot be changed one key at a time without losing the rest.
    using P = fs::perms;
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    const P writeOnly = P::owner_write | P::group_write | P::others_write;
    for (const P mode : {readOnly, writeOnly}) {
        const auto ini = PathOf("Tidybook.INI");
        fs::remove(ini);
        WriteBytes(ini, kBefore);
        fs::permissions(ini, mode);
        EXPECT_EQ(SaveAsUser(ini), kCannotWrite);
        fs::permissions(ini, P::owner_read, fs::perm_options::add);
        EXPECT_EQ(ReadBytes(ini), kBefore);
        EXPECT_EQ(EntryCount(), 1u);
    }
}

TEST_F(WriteFailureTest, FolderWithoutWriteAccessGetsNoNewFile) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0) fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(SaveAsUser(PathOf("Tidybook.INI")), kCannotWrite);
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(WriteFailureTest, WritableFileInAFolderWithoutWriteAccessIsWrittenInPlace) {
    const auto ini = PathOf("Tidybook.INI");
    WriteBytes(ini, kBefore);
    fs::permissions(ini, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0) fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(SaveAsUser(ini), kSaved);
    const std::string text = ReadBytes(ini);
    EXPECT_TRUE(text.starts_with("; mine\n[Form]\nTop=100\nLeft=200\n[Dir]\nEditFileDir=/data\n")) << text;
    EXPECT_TRUE(text.ends_with("EditZoom=\n")) << text;
    EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace
