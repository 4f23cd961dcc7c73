#pragma once
// Checks by the host's Python (zipfile, openpyxl: readers independent of
// ours). The test programs may run under an emulator that cannot start the
// host's programs, so a test does not run such a check itself: it writes it
// as a request (the files to check, the script, its arguments and the
// expected outcome) into a folder of the build, and run_checks.py, run
// natively after the tests, runs every request and fails on any that does
// not end as expected. The same on every platform.
#include <filesystem>
#include <string>
#include <vector>

namespace tidybook::testing {

class PythonCheck {
public:
    // A fresh request in `root`, named after the running test and `label`.
    PythonCheck(const std::filesystem::path& root, const std::string& label);

    // Copies `file` into the request as `as`; returns `as`, the argument
    // that names it (scripts run in the request's folder).
    std::string Add(const std::filesystem::path& file, const std::string& as);
    // Writes `bytes` into the request as `as`; returns `as`.
    std::string Write(const std::string& as, const std::string& bytes);

    // Completes the request: `script` (a path on the host) with `args` must
    // exit with 0 or, with `failureOutput` given, exit otherwise and print
    // that text.
    void Expect(const std::string& script, const std::vector<std::string>& args, const std::string& failureOutput = "");

private:
    std::filesystem::path dir_;
    std::string test_;
};

}  // namespace tidybook::testing
