#pragma once
// Streams one entry's content from a file: stored or deflated, never more than
// its declared size, with the CRC checked at the end.
#include <memory>

#include "engine/zip/archive.h"
#include "engine/zip/input_file.h"

namespace engine::zip::detail {

// Throws Error for an encrypted entry, an unsupported method or a declared
// size beyond kMaxPartSize.
void CheckReadable(const Entry& e);
std::unique_ptr<PartReader> OpenPart(std::shared_ptr<InputFile> file, const Entry& e);

}  // namespace engine::zip::detail
