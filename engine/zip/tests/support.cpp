#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace engine::zip::testing {

fs::path FixtureDir() { return ZIP_TEST_FIXTURES; }
fs::path DataDir() { return ZIP_TEST_DATA; }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& data) {
    std::ofstream(p, std::ios::binary) << data;
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("zip-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempDir::Copy(const fs::path& file) const {
    const fs::path target = path_ / file.filename();
    fs::copy_file(file, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return target;
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Tool() { return Quote(ZIP_TEST_PYTHON) + " " + Quote(ZIP_TEST_TOOL); }

}  // namespace

PyListing PythonList(const fs::path& archive) {
    PyListing listing;
    const std::string command = Tool() + " list " + Quote(archive.string());
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return listing;
    }
    std::string output;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << "Python cannot list " << archive;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        if (f.size() == 2 && f[0] == "start_dir") {
            listing.startDir = std::stoull(f[1]);
        } else if (f.size() == 7) {
            listing.entries.push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), static_cast<std::uint32_t>(std::stoul(f[3])),
                                       std::stoull(f[4]), std::stoull(f[5]), std::stoull(f[6])});
        }
    }
    return listing;
}

std::string PythonExtract(const fs::path& archive, const std::string& name) {
    TempDir dir;
    const fs::path out = dir.Path() / "part";
    const std::string command =
        Tool() + " extract " + Quote(archive.string()) + " " + Quote(name) + " " + Quote(out.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "Python cannot read " << name << " from " << archive;
    return ReadFile(out);
}

std::vector<std::pair<std::string, std::string>> RawEntries(const fs::path& archive) {
    PyListing listing = PythonList(archive);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const PyEntry& a, const PyEntry& b) { return a.headerOffset < b.headerOffset; });
    const std::string bytes = ReadFile(archive);
    std::vector<std::pair<std::string, std::string>> raw;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const std::uint64_t from = listing.entries[i].headerOffset;
        const std::uint64_t to = i + 1 < listing.entries.size() ? listing.entries[i + 1].headerOffset : listing.startDir;
        raw.emplace_back(listing.entries[i].name, bytes.substr(from, to - from));
    }
    return raw;
}

}  // namespace engine::zip::testing
