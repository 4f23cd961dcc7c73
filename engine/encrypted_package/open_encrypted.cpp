/*
 * Reads the header of an encrypted workbook, finds the password that unlocks it, and returns a
 * container holding the password, the header bytes and the unlocked key. Unsupported protection
 * and damage are reported with the file's name.
 */
#include "engine/encrypted_package/open_encrypted.h"

#include "engine/cfb/compound_file.h"
#include "engine/document/save_checks.h"
#include "engine/encrypted_package/data_spaces.h"
#include "engine/encrypted_package/encrypted_container.h"
#include "engine/package_crypto/error.h"
#include "engine/package_crypto/package_encryption.h"
#include "engine/passwords/find_password.h"

namespace engine::encrypted_package {

namespace {

[[noreturn]] void CannotOpen(const std::filesystem::path& path, const std::string& reason) {
    throw platform::Error(document::CannotOpenMessage(path, reason));
}

}  // namespace

std::shared_ptr<const zip::Container> UnlockEncryptedPackage(const std::filesystem::path& path,
                                                             passwords::PasswordSource* passwords) {
    std::string info;
    std::optional<package_crypto::PackageEncryption> encryption;
    try {
        // Local to the try block, so the file is closed before the password search begins.
        const cfb::CompoundFile file(path);
        CheckTransforms(file);
        info = ReadInfoStream(file);
        encryption.emplace(package_crypto::PackageEncryption::Read(info));
    } catch (const package_crypto::Unsupported& e) {
        CannotOpen(path, e.what());
    } catch (const package_crypto::Damaged& e) {
        CannotOpen(path, std::string("ファイルが壊れています（") + e.what() + "）");
    }

    std::optional<package_crypto::PackageKey> key;
    // Each attempt overwrites key, so it ends up belonging to the last password tried. The
    // dereference below relies on FindPassword returning after an accepted password and raising
    // otherwise.
    passwords::Found found = passwords::FindPassword(path, passwords, [&](const crypto::SecretString& password) {
        key = encryption->Unlock(password);
        return key.has_value();
    });
    // The header travels with the key so that the first Open can tell whether they still match.
    return std::make_shared<EncryptedContainer>(std::move(found.password), std::move(info), std::move(*key));
}

}  // namespace engine::encrypted_package
