/*
 * Gives the ZIP tests their folders, loads Python's listings of input archives from files made
 * beforehand, and registers the checks Python is to make of rewritten ones.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/testdata/python_checks.h"

namespace engine::zip::testing {

fs::path FixtureDir() { return ZIP_TEST_FIXTURES; }
fs::path DataDir() { return ZIP_TEST_DATA; }

PyListing PythonList(const fs::path& archive) {
    PyListing listing;
    // Only the file name counts, so a copy of deflated.zip in a temporary folder still finds
    // python/deflated.zip.tsv.
    const fs::path file = FixtureDir() / "python" / (archive.filename().string() + ".tsv");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the caller gets an empty listing.
        ADD_FAILURE() << "Python did not read " << archive.filename() << " (no " << file << ")";
        return listing;
    }
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        // The field count tells the lines apart: two for the directory's start, seven for an
        // entry. Other lines are skipped.
        if (f.size() == 2 && f[0] == "start_dir") {
            listing.startDir = std::stoull(f[1]);
        } else if (f.size() == 7) {
            listing.entries.push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), static_cast<std::uint32_t>(std::stoul(f[3])),
                                       std::stoull(f[4]), std::stoull(f[5]), std::stoull(f[6])});
        }
    }
    return listing;
}

std::vector<PyEntry> InFileOrder(PyListing listing) {
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const PyEntry& a, const PyEntry& b) { return a.headerOffset < b.headerOffset; });
    return listing.entries;
}

void PythonVerifyRewrite(const fs::path& source, const fs::path& result, const std::vector<Replacement>& changes) {
    tidybook::testing::PythonCheck check(ZIP_TEST_CHECKS, result.filename().string());
    std::string lines;
    // Each prefix goes into a file of its own and the table holds what Write returned for it,
    // since tabs or line breaks in a prefix would split a row.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::string prefix = check.Write("prefix" + std::to_string(i), changes[i].newPrefix);
        lines += changes[i].name + "\t" + prefix + "\t" + std::to_string(changes[i].oldPrefixLength) + "\n";
    }
    check.Expect(ZIP_TEST_TOOL, {"verify", check.Add(source, "source.zip"), check.Add(result, "result.zip"),
                                 check.Write("changes.tsv", lines)});
}

}  // namespace engine::zip::testing
