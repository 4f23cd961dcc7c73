#pragma once
// Files for the document tests: the corpus's binary workbooks, temporary
// copies, packages with one part replaced, and a record-by-record view of a
// part for comparing what a save kept.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/testdata/test_files.h"

namespace engine::xlsb::support {

namespace fs = std::filesystem;

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

fs::path Corpus();
// Every .xlsb of the corpus that is a package (not an encrypted compound file).
std::vector<fs::path> CorpusPackages();

// A copy of `package` at `target` with the part `name` replaced by `content`.
void ReplacePart(const fs::path& package, const std::string& name, const std::string& content, const fs::path& target);

// A part's content, inflated (empty if absent).
std::string PartContent(const fs::path& package, const std::string& name);

struct RawRecord {
    std::uint32_t type;
    std::uint64_t offset;
    std::string bytes;  // header and payload
};
std::vector<RawRecord> Records(const std::string& part);

// What a normaliser does to a workbook, done directly on the model: the
// first sheet active and alone selected, every view in normal mode at 100 %
// with A1 at the top left and selected.
void Tidy(model::WorkbookViews& book);

}  // namespace engine::xlsb::support
