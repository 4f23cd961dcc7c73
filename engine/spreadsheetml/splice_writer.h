#pragma once
// Writes a file anew with splices applied, streaming: the bytes between
// splices are copied through in chunks. What is written is parsed as it is
// written, and the file is replaced (atomically) only if it is well-formed.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/spreadsheetml/splice.h"
#include "platform/replacement_file.h"

namespace engine::spreadsheetml {

// `size`: the file's size when its layout was read. Raises platform::Error
// (the file then untouched) on overlapping splices, a shorter file, a
// result that is not well-formed XML, a failed write, or a written file
// that `check` refuses.
void WriteSpliced(const std::filesystem::path& path, std::uint64_t size, std::vector<Splice> splices,
                  const platform::WrittenCheck& check = {});

}  // namespace engine::spreadsheetml
