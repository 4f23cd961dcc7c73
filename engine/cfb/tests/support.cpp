/*
 * Gives the tests file-system paths and two views of a compound file's streams as path-to-content
 * maps. StreamsOf walks the directory entries and reads each stream through ReadStream, while
 * StreamsInFolder builds its map from the files of an unpacked folder, undoing the quoting of
 * their names. Maps from both sides can then be compared directly.
 */
#include "support.h"

#include <fstream>
#include <random>
#include <sstream>

namespace engine::cfb::testing {

fs::path FixtureDir() { return CFB_TEST_FIXTURES; }
fs::path CorpusDir() { return CFB_TEST_CORPUS; }
fs::path ChecksDir() { return CFB_TEST_CHECKS; }
fs::path ToolScript() { return CFB_TEST_TOOL; }

std::string ReadStream(const CompoundFile& file, std::uint32_t entry) {
    auto stream = file.OpenStream(entry);
    std::string data(static_cast<std::size_t>(stream->Size()), '\0');
    stream->ReadAt(0, data.data(), data.size());
    return data;
}

std::map<std::string, std::string> StreamsOf(const CompoundFile& file) {
    std::map<std::string, std::string> out;
    const auto& entries = file.Entries();
    // Entry 0 is the root: it is skipped here and ends the parent walk below, so its name is in no
    // path.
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
        // A quoted name has two hex digits after each percent sign: "a%2Fb" gives "a/b". A percent
        // sign with fewer than two characters after it is copied as it stands.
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

}  // namespace engine::cfb::testing
