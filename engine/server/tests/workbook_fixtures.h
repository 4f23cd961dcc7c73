#pragma once
// Real workbooks for the server's tests: those the Python script writes with
// independent programs, the corpus copies, and the checker that reads a
// result back with openpyxl.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine::server::testing {

// The folder of generated workbooks (written once per test run).
const std::filesystem::path& Generated();
// The folder of corpus copies.
std::filesystem::path Corpus();

// A fresh, empty folder removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return path_; }
    // Copies `file` into the folder and returns the copy's path.
    std::filesystem::path Copy(const std::filesystem::path& file) const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);

struct CheckResult {
    int exitCode;
    std::string output;
};
// Runs check_workbook.py with the given option arguments over pairs of
// original and result.
using Pairs = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;
CheckResult CheckWorkbooks(const std::string& options, const Pairs& pairs);
inline CheckResult CheckWorkbook(const std::string& options, const std::filesystem::path& original,
                                 const std::filesystem::path& result) {
    return CheckWorkbooks(options, {{original, result}});
}

}  // namespace engine::server::testing
