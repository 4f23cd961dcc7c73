#include "python_checks.h"

#include <atomic>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tidybook::testing {

namespace fs = std::filesystem;

PythonCheck::PythonCheck(const fs::path& root, const std::string& label) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    test_ = info ? std::string(info->test_suite_name()) + "." + info->name() : "(outside a test)";
    // Tests run in parallel processes: the test's name keeps folders apart,
    // the counter keeps one test's requests apart.
    static std::atomic<int> counter{0};
    std::string folder = test_ + "-" + std::to_string(++counter) + "-" + label;
    for (char& c : folder)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    dir_ = root / folder;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
}

std::string PythonCheck::Add(const fs::path& file, const std::string& as) {
    fs::copy_file(file, dir_ / as, fs::copy_options::overwrite_existing);
    return as;
}

std::string PythonCheck::Write(const std::string& as, const std::string& bytes) {
    std::ofstream(dir_ / as, std::ios::binary) << bytes;
    return as;
}

void PythonCheck::Expect(const std::string& script, const std::vector<std::string>& args,
                         const std::string& failureOutput) {
    // One field a line, UTF-8, "\n" endings whatever the platform.
    std::ofstream out(dir_ / "request.txt.part", std::ios::binary);
    out << "test\t" << test_ << "\n" << "script\t" << script << "\n";
    for (const std::string& a : args) out << "arg\t" << a << "\n";
    if (failureOutput.empty())
        out << "exit\t0\n";
    else
        out << "fails-with\t" << failureOutput << "\n";
    out.close();
    if (!out) throw std::runtime_error("cannot write the check request in " + dir_.string());
    // Complete requests only: an interrupted test leaves no half request.
    fs::rename(dir_ / "request.txt.part", dir_ / "request.txt");
}

}  // namespace tidybook::testing
