#pragma once
// Shared helpers of the compound-file tests.
#include <filesystem>
#include <map>
#include <string>

#include "engine/cfb/compound_file.h"
#include "engine/testdata/test_files.h"

namespace engine::cfb::testing {

namespace fs = std::filesystem;

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

fs::path FixtureDir();
fs::path CorpusDir();
fs::path ChecksDir();
fs::path ToolScript();

// Every stream by its path ("Storage/Name"), read through OpenStream.
std::map<std::string, std::string> StreamsOf(const CompoundFile& file);
std::string ReadStream(const CompoundFile& file, std::uint32_t entry);
// The streams of a folder written by cfb_tool.py (names quoted).
std::map<std::string, std::string> StreamsInFolder(const fs::path& folder);

}  // namespace engine::cfb::testing
