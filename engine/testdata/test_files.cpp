/*
 * Reads and writes whole files for tests and gives each test a folder that lives as long as its
 * TempDir object. Copy and Write put files into that folder and return their paths, which are
 * valid until the destructor removes it.
 */
#include "engine/testdata/test_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace engine::testfiles {

namespace fs = std::filesystem;

// Binary mode keeps line endings as stored. A file that can't be opened gives an empty string, not
// an exception.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is closed at the end of the statement, so the data can be read back at once.
// An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

TempDir::TempDir() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tidybook-") + (info ? info->name() : "test") + "-";
    // Names of parameterized tests contain slashes, which would otherwise make subfolders.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    std::random_device rd;
    // The random numbers keep apart runs of the same test in parallel processes.
    path_ = fs::temp_directory_path() / (name + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // Failing to open or remove the folder lands in ec and is ignored, as a destructor shouldn't
    // throw.
    std::error_code ec;
    // Files a test made read-only too (Windows removes no read-only file).
    for (const auto& entry : fs::directory_iterator(path_, ec))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::Copy(const fs::path& file) const {
    const fs::path target = path_ / file.filename();
    fs::copy_file(file, target, fs::copy_options::overwrite_existing);
    // The copy of a read-only file may be read-only itself, and tests need to write to it.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return target;
}

fs::path TempDir::Write(const std::string& name, const std::string& data) const {
    const fs::path path = path_ / platform::PathFromUtf8(name);
    WriteFile(path, data);
    return path;
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine::testfiles
