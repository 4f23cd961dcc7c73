#include "support.h"

#include <fstream>
#include <random>
#include <sstream>

namespace engine::cfb::testing {

fs::path FixtureDir() { return CFB_TEST_FIXTURES; }
fs::path CorpusDir() { return CFB_TEST_CORPUS; }
fs::path ChecksDir() { return CFB_TEST_CHECKS; }
fs::path ToolScript() { return CFB_TEST_TOOL; }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

std::string ReadStream(const CompoundFile& file, std::uint32_t entry) {
    auto stream = file.OpenStream(entry);
    std::string data(static_cast<std::size_t>(stream->Size()), '\0');
    stream->ReadAt(0, data.data(), data.size());
    return data;
}

std::map<std::string, std::string> StreamsOf(const CompoundFile& file) {
    std::map<std::string, std::string> out;
    const auto& entries = file.Entries();
    for (std::uint32_t i = 1; i < entries.size(); ++i) {
        if (entries[i].type != 2) continue;
        std::string path = entries[i].name;
        for (std::uint32_t p = entries[i].parent; p != 0; p = entries[p].parent) path = entries[p].name + "/" + path;
        out[path] = ReadStream(file, i);
    }
    return out;
}

namespace {
std::string Unquote(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}
}  // namespace

std::map<std::string, std::string> StreamsInFolder(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out[Unquote(e.path().filename().string())] = ReadFile(e.path());
    return out;
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("cfb-test-" + std::to_string(rd()) + std::to_string(rd()));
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

}  // namespace engine::cfb::testing
