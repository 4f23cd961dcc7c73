#pragma once
// Helpers for the ZIP tests: temporary folders, files, and Python's zipfile
// (through zip_tool.py) as the independent reader: its listings of the input
// archives are written with the fixtures, and its checks of our output are
// run after the tests (python_checks.h).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/deflate/tests/support.h"
#include "engine/testdata/test_files.h"
#include "engine/zip/rewrite.h"

namespace engine::zip::testing {

namespace fs = std::filesystem;

using deflate::testing::InflateRaw;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

fs::path FixtureDir();  // archives written by zip_tool.py make
fs::path DataDir();     // real workbooks kept in the repository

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

// Python's view of an input archive (a fixture or a repository workbook, or
// an unchanged copy of one, found by its file name), every entry of which
// Python inflated with its CRC checked; fails the test if Python did not read it.
PyListing PythonList(const fs::path& archive);
// The entries of a Python listing in file order.
std::vector<PyEntry> InFileOrder(PyListing listing);

// Has Python check, after the tests, that `result` is `source` rewritten with
// `changes`: the same entries in the same order, each changed one reading as
// its new prefix plus the rest of its old content, every other one byte for
// byte as it was, the same comment (zip_tool.py verify).
void PythonVerifyRewrite(const fs::path& source, const fs::path& result, const std::vector<Replacement>& changes);

}  // namespace engine::zip::testing
