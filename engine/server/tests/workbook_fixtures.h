#pragma once
// Real workbooks for the server's tests: those the Python script writes with
// independent programs (before the tests, into the build), the corpus copies,
// and the checker that reads a result back with openpyxl (after the tests:
// python_checks.h).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine::server::testing {

// The folder of generated workbooks (make_workbooks.py).
std::filesystem::path Generated();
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

// Has check_workbook.py, with the given option arguments, check pairs of
// original and result (copied now): it must find nothing wrong or, with
// `failureOutput`, report exactly that problem among others.
using Pairs = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;
void CheckWorkbooks(const std::string& options, const Pairs& pairs, const std::string& failureOutput = "");
inline void CheckWorkbook(const std::string& options, const std::filesystem::path& original,
                          const std::filesystem::path& result, const std::string& failureOutput = "") {
    CheckWorkbooks(options, {{original, result}}, failureOutput);
}

}  // namespace engine::server::testing
