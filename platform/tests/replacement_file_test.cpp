#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("replacement-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::size_t EntryCount() const { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }
    fs::path dir;
};

TEST_F(ReplacementFileTest, CommitReplacesContentAndKeepsPermissions) {
    const auto target = dir / "book.xlsx";
    WriteFile(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        platform::ReplacementFile f(target);
        const auto temp = f.TemporaryPath().filename().string();
        EXPECT_EQ(temp.front(), '.');                             // hidden
        EXPECT_EQ(temp.find(".xls"), std::string::npos);          // never matches "*.xls*"
        f.Write("new content");
        EXPECT_EQ(Read(target), "old");
        f.Commit();
    }
    EXPECT_EQ(Read(target), "new content");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntryCount(), 1u);
}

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
    EXPECT_THROW(platform::ReplacementFile f(target), std::runtime_error);
    EXPECT_EQ(EntryCount(), 0u);
}

}  // namespace
