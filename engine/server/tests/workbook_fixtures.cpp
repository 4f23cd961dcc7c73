#include "workbook_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace engine::server::testing {

namespace {

const std::filesystem::path kTestData = TIDYBOOK_TESTDATA;

std::filesystem::path UniqueTemp(const std::string& stem) {
    std::random_device rd;
    return std::filesystem::temp_directory_path() / (stem + std::to_string(rd()) + std::to_string(rd()));
}

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

CheckResult Run(const std::string& command) {
    const std::filesystem::path log = UniqueTemp("tidybook-log-");
    const int status = std::system((command + " > " + Quote(log) + " 2>&1").c_str());
    CheckResult result{status, ReadBytes(log)};
    std::filesystem::remove(log);
    return result;
}

}  // namespace

const std::filesystem::path& Generated() {
    // Written on first use, removed when the test program ends.
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder{[] {
        const std::filesystem::path dir = UniqueTemp("tidybook-generated-");
        const CheckResult made =
            Run(std::string(TIDYBOOK_PYTHON) + " " + Quote(kTestData / "make_workbooks.py") + " " + Quote(dir));
        if (made.exitCode != 0) throw std::runtime_error("make_workbooks.py failed: " + made.output);
        return dir;
    }()};
    return folder.path;
}

std::filesystem::path Corpus() { return kTestData / "corpus"; }

TempFolder::TempFolder() : path_(UniqueTemp("tidybook-engine-")) { std::filesystem::create_directories(path_); }

TempFolder::~TempFolder() {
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

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

CheckResult CheckWorkbooks(const std::string& options, const Pairs& pairs) {
    std::string command = std::string(TIDYBOOK_PYTHON) + " " + Quote(kTestData / "check_workbook.py") + " " + options;
    for (const auto& [original, result] : pairs) command += " " + Quote(original) + " " + Quote(result);
    CheckResult r = Run(command);
    r.exitCode = r.exitCode == 0 ? 0 : 1;
    return r;
}

}  // namespace engine::server::testing
