#pragma once
// Shared helpers of the compound-file tests.
#include <filesystem>
#include <map>
#include <string>

#include "engine/cfb/compound_file.h"

namespace engine::cfb::testing {

namespace fs = std::filesystem;

fs::path FixtureDir();
fs::path CorpusDir();
fs::path ChecksDir();
fs::path ToolScript();

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& data);

// Every stream by its path ("Storage/Name"), read through OpenStream.
std::map<std::string, std::string> StreamsOf(const CompoundFile& file);
std::string ReadStream(const CompoundFile& file, std::uint32_t entry);
// The streams of a folder written by cfb_tool.py (names quoted).
std::map<std::string, std::string> StreamsInFolder(const fs::path& folder);

class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& Path() const { return path_; }
    fs::path Copy(const fs::path& file) const;

private:
    fs::path path_;
};

}  // namespace engine::cfb::testing
