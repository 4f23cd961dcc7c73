#pragma once
// Saves an archive with some parts changed: unchanged entries are copied byte
// for byte, changed ones re-compressed (splicing onto the original deflate
// stream where only a small prefix changed), all through a temporary file that
// replaces the target only once everything is written and verified.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <functional>

#include "engine/zip/archive.h"
#include "engine/zip/written_archive.h"

namespace engine::zip {

// A changed part: its new content is newPrefix followed by the old content
// from byte oldPrefixLength on. A whole new content is {name, text, oldUncompressedSize}.
struct Replacement {
    std::string name;
    std::string newPrefix;
    std::uint64_t oldPrefixLength = 0;
};

// Reads the written file before it replaces the target (its directory
// already read back from it) and raises platform::Error when it is not
// what was meant to be written.
using WrittenCheck = std::function<void(const WrittenArchive& written)>;

// Writes `source` with the replacements to `target` (normally source.Path()),
// held as the source's container holds it (as it is, or encrypted).
// `check` reads the written file before it replaces the target. On any
// failure the target is untouched and no temporary file is left.
// Returns the archive as written, its directory known without reading the
// file again. `source` lets go of its file (reopened if read again).
Archive Rewrite(const Archive& source, const std::vector<Replacement>& changes, const std::filesystem::path& target,
                const WrittenCheck& check = {});

}  // namespace engine::zip
