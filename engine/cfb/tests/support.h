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

// A stream's bytes held in memory.
class BytesStream : public Stream {
public:
    explicit BytesStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override { bytes_.copy(static_cast<char*>(buffer), n, offset); }

private:
    std::string bytes_;
};

}  // namespace engine::cfb::testing
