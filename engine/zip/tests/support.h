#pragma once
// Helpers for the ZIP tests: temporary folders, files, and Python's zipfile
// (through zip_tool.py) as the independent reader.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::zip::testing {

namespace fs = std::filesystem;

fs::path FixtureDir();  // archives written by zip_tool.py make
fs::path DataDir();     // real workbooks kept in the repository

std::string ReadFile(const fs::path& p);
void WriteFile(const fs::path& p, const std::string& data);

// A fresh folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& Path() const { return path_; }
    fs::path Copy(const fs::path& file) const;  // copies a file in, returns its new path
    std::vector<std::string> Names() const;     // file names inside, sorted

private:
    fs::path path_;
};

struct PyEntry {
    std::string name;
    int method = 0, flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0, uncompressedSize = 0, headerOffset = 0;
};
struct PyListing {
    std::vector<PyEntry> entries;
    std::uint64_t startDir = 0;
};

// Python's view of an archive; fails the test if Python cannot read it.
PyListing PythonList(const fs::path& archive);
// One entry inflated by Python (which checks its CRC); fails the test if Python refuses it.
std::string PythonExtract(const fs::path& archive, const std::string& name);

// Raw bytes of each entry (local header to the next entry) in file order, by Python's offsets.
std::vector<std::pair<std::string, std::string>> RawEntries(const fs::path& archive);

}  // namespace engine::zip::testing
