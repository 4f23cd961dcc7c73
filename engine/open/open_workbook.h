#pragma once
// Opens a workbook for its view state in the format its content shows,
// whatever its name says.
#include <filesystem>
#include <memory>

#include "engine/document/document.h"
#include "engine/passwords/password_source.h"

namespace engine::open {

// Raises platform::Error with a message naming the file and the reason when
// the file is not a workbook the engine can tidy (encrypted, an old format,
// damaged, not a workbook at all). A workbook with a password to open is
// opened with a password from `passwords` (see passwords::FindPassword),
// which may be null: then only Excel's default password is tried.
std::unique_ptr<document::Document> OpenWorkbook(const std::filesystem::path& path,
                                                 passwords::PasswordSource* passwords = nullptr);

}  // namespace engine::open
