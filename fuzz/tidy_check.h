#pragma once
// The property every workbook target checks once a file opens: tidying it as
// a run with the default options does (every worksheet at A1, scrolled home,
// normal view, zoom 100; the first worksheet active) and saving it gives a
// file that reads back in that state, and a second tidy of it changes
// nothing. A refused save must leave the file's bytes as they were.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/document/document.h"

namespace fuzz {

// Applies the default options to the model as the engine's server does.
void Tidy(engine::model::WorkbookViews& book);

using Opener = std::function<std::unique_ptr<engine::document::Document>(const std::filesystem::path&)>;

// Opens `path` with `open`; a refusal (platform::Error) ends the check.
// Otherwise tidies, saves and checks the result; aborts on a violation.
void CheckTidyRoundTrip(const std::filesystem::path& path, const Opener& open);

// A file in the process's own temporary folder holding the given bytes,
// removed again by the destructor.
class TempFile {
public:
    TempFile(const std::string& name, const void* data, std::size_t size);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Reads a whole file (for the untouched-on-refusal check).
std::string ReadBytes(const std::filesystem::path& path);

}  // namespace fuzz
