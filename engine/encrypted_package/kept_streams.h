#pragma once
// The check, before a new encrypted file replaces the workbook, that its
// compound file holds the original's entries (names, kinds, places in the
// tree) and every stream but the two encryption streams with the original's
// bytes.
#include "engine/cfb/compound_file.h"

namespace engine::encrypted_package {

// Raises platform::Error naming the first entry that differs.
void CheckKeptStreams(const cfb::CompoundFile& original, const cfb::CompoundFile& written);

}  // namespace engine::encrypted_package
