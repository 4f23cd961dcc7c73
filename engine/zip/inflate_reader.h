#pragma once
// Streams one entry's content from a file: stored or deflated, never more than
// its declared size, with the CRC checked at the end.
#include <filesystem>
#include <memory>

#include "engine/zip/archive.h"

namespace engine::zip::detail {

// Throws Error for an encrypted entry, an unsupported method or a declared
// size beyond kMaxPartSize.
void CheckReadable(const Entry& e);
std::unique_ptr<PartReader> OpenPart(const std::filesystem::path& path, const Entry& e);

}  // namespace engine::zip::detail
