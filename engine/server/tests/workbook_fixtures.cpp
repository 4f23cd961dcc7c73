/*
 * Supplies the tests with workbooks and judges the results. The source folders come from macros
 * set at build time; a test copies a workbook into a TempFolder, lets the engine edit the copy,
 * and passes original and copy to CheckWorkbooks, which hands them to the Python checker. The
 * folder must outlive that call, because the files are copied from it there.
 */
#include "workbook_fixtures.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/testdata/python_checks.h"

namespace engine::server::testing {

namespace {

const std::filesystem::path kTestData = TIDYBOOK_TESTDATA;

// Only builds a name, with two random numbers to keep parallel test runs apart; the caller creates
// the folder.
std::filesystem::path UniqueTemp(const std::string& stem) {
    std::random_device rd;
    return std::filesystem::temp_directory_path() / (stem + std::to_string(rd()) + std::to_string(rd()));
}

}  // namespace

std::filesystem::path Generated() { return TIDYBOOK_GENERATED; }

std::filesystem::path Corpus() { return kTestData / "corpus"; }

TempFolder::TempFolder() : path_(UniqueTemp("tidybook-engine-")) { std::filesystem::create_directories(path_); }

TempFolder::~TempFolder() {
    // With an error code these calls report failure instead of throwing, which must not happen in
    // a destructor. Permissions come first because a test may have made the folder read-only, and
    // its files could not be deleted then.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::Copy(const std::filesystem::path& file) const {
    const auto target = path_ / file.filename();
    std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
    // A user's workbook is writable; the source tree's copy may not be.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return target;
}

// Binary mode keeps line endings as stored. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void CheckWorkbooks(const std::string& options, const Pairs& pairs, const std::string& failureOutput) {
    tidybook::testing::PythonCheck check(TIDYBOOK_CHECKS, pairs.empty() ? "none" : pairs.front().second.filename().string());
    std::vector<std::string> args;
    // Splits at spaces: "--zoom 100" becomes --zoom and 100. Pieces of no length, as between two
    // spaces, are dropped.
    for (std::size_t begin = 0, end; begin < options.size(); begin = end + 1) {
        end = options.find(' ', begin);
        if (end == std::string::npos) end = options.size();
        if (end > begin) args.push_back(options.substr(begin, end - begin));
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Numbered copies, named after their files as the checker reports them.
        const std::string n = std::to_string(i);
        args.push_back(check.Add(pairs[i].first, n + "-original-" + pairs[i].first.filename().string()));
        args.push_back(check.Add(pairs[i].second, n + "-" + pairs[i].second.filename().string()));
    }
    // A path on the host, joined as the host joins.
    check.Expect(std::string(TIDYBOOK_TESTDATA) + "/check_workbook.py", args, failureOutput);
}

}  // namespace engine::server::testing
