// The tool's own paths that need no workbook server: listing the folder,
// exit codes and where messages go. Runs over workbooks are the end-to-end
// test's.
#include "cli/batch_command.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace cli {
namespace {

// Calls RunBatch on a scratch folder that is also the current folder, so a target can be relative
// or absolute. Run passes one target and a registry the fixture never fills, and captures both
// streams for comparison beside the exit code.
class RunBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("cli-test-" + std::to_string(std::random_device()()));
        // create_directory returns false for a folder that already exists, so a name clash fails
        // the setup.
        ASSERT_TRUE(fs::create_directory(folder));
        fs::create_directories(folder / "empty");
        std::ofstream(folder / "Book.xlsx") << "x";
        fs::current_path(folder);
    }
    void TearDown() override {
        // Windows does not remove a process's current folder, so step out first.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(folder);
    }
    int Run(const std::string& target) {
        Arguments a;
        a.paths = {target};
        return RunBatch(a, servers, out, err);
    }
    fs::path folder;
    automation::Registry servers;  // no "Excel.Application"
    std::ostringstream out, err;
};

TEST_F(RunBatchTest, EmptyFolderCompletesWithoutAServer) {
    EXPECT_EQ(Run("empty"), kSuccess);
    EXPECT_EQ(out.str(), "完了しました\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(RunBatchTest, FailureStopsTheRunAndGoesToStandardError) {
    // Book.xlsx makes this folder non-empty, so the missing server matters here.
    EXPECT_EQ(Run(folder.string()), kFailed);
    EXPECT_EQ(out.str(), "");  // no completion message
    EXPECT_FALSE(err.str().empty());
    EXPECT_EQ(err.str().back(), '\n');
}

TEST_F(RunBatchTest, UnusableFolderIsBadUsage) {
    for (const std::string& target : {std::string("missing"), std::string("Book.xlsx"), (folder / "Book.xlsx").string()}) {
        SCOPED_TRACE(target);
        err.str("");
        EXPECT_EQ(Run(target), kBadUsage);
        // The quotes pin the spelling as given: for "Book.xlsx", a message quoting only the
        // absolute path would not match.
        EXPECT_NE(err.str().find("'" + target + "'"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
}  // namespace cli
