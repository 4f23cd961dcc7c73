#pragma once
// Finds and checks an archive's central directory.
#include <vector>

#include "engine/zip/archive.h"
#include "engine/zip/input_file.h"

namespace engine::zip::detail {

struct Directory {
    std::vector<Entry> entries;  // central directory order
    ArchiveEnd end;
};

// Every record is checked against its local header; entries must lie inside
// the file, before the central directory, without overlapping. Throws Error.
Directory ReadDirectory(InputFile& file);

}  // namespace engine::zip::detail
