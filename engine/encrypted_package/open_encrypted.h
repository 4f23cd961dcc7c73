#pragma once
// A workbook package encrypted with a password to open (.xlsx, .xlsm or
// .xlsb inside a compound file), unlocked: the password found as for every
// kind, and the container through which the ZIP archive reads and saves the
// package inside.
#include <filesystem>
#include <memory>

#include "engine/passwords/password_source.h"
#include "engine/zip/byte_source.h"

namespace engine::encrypted_package {

// Raises platform::Error naming the file: the reason of a refusal (kind of
// protection, damage), or passwords::PasswordNeeded, WrongPassword, Stopped.
std::shared_ptr<const zip::Container> UnlockEncryptedPackage(const std::filesystem::path& path,
                                                             passwords::PasswordSource* passwords);

}  // namespace engine::encrypted_package
