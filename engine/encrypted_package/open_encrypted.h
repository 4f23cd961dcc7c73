#pragma once
// Opens a workbook package encrypted with a password to open (.xlsx, .xlsm
// or .xlsb inside a compound file): the password found as for every kind,
// then the package read and saved through the decrypting container.
#include <filesystem>
#include <memory>

#include "engine/document/document.h"
#include "engine/passwords/password_source.h"

namespace engine::encrypted_package {

// Raises platform::Error naming the file: the reason of a refusal (kind of
// protection, damage), or passwords::PasswordNeeded, WrongPassword, Stopped.
std::unique_ptr<document::Document> OpenEncryptedPackage(const std::filesystem::path& path,
                                                         passwords::PasswordSource* passwords);

}  // namespace engine::encrypted_package
