#pragma once
// Writes a file anew with splices applied, streaming: the bytes between
// splices are copied through in chunks. What is written is read as it is
// written, through the layout reader, and the file is replaced (atomically)
// only if it is well-formed and `check` accepts the layout read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/spreadsheetml/layout.h"
#include "engine/spreadsheetml/splice.h"

namespace engine::spreadsheetml {

// The written file's layout, its view elements' bytes read from the file
// itself, before it replaces the workbook: raises platform::Error when it
// is not what was meant to be written.
using WrittenLayoutCheck = std::function<void(const WorkbookLayout& written)>;

// `size`: the file's size when its layout was read. `tables`: the tables'
// contents as that reading stepped over them, if it did: where no splice
// touches one, the reading of the written file takes its bytes unparsed,
// checked by their CRC. Raises platform::Error (the file then untouched) on
// overlapping splices, a shorter file, a result that is not well-formed XML
// or cannot be read back, a table not written as it was, a failed write, or
// a written file that `check` refuses.
void WriteSpliced(const std::filesystem::path& path, std::uint64_t size, std::vector<Splice> splices,
                  const WrittenLayoutCheck& check = {}, const std::vector<TableSpan>* tables = nullptr);

}  // namespace engine::spreadsheetml
