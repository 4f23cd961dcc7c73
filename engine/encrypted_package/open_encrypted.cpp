#include "engine/encrypted_package/open_encrypted.h"

#include "engine/cfb/compound_file.h"
#include "engine/document/save_checks.h"
#include "engine/encrypted_package/data_spaces.h"
#include "engine/encrypted_package/encrypted_container.h"
#include "engine/package_crypto/error.h"
#include "engine/package_crypto/package_encryption.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/workbook_document.h"
#include "engine/passwords/find_password.h"
#include "engine/xlsb/xlsb_document.h"
#include "engine/zip/archive.h"

namespace engine::encrypted_package {

namespace {

[[noreturn]] void CannotOpen(const std::filesystem::path& path, const std::string& reason) {
    throw platform::Error(document::CannotOpenMessage(path, reason));
}

}  // namespace

std::unique_ptr<document::Document> OpenEncryptedPackage(const std::filesystem::path& path,
                                                         passwords::PasswordSource* passwords) {
    std::string info;
    std::optional<package_crypto::PackageEncryption> encryption;
    try {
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
    passwords::Found found = passwords::FindPassword(path, passwords, [&](const crypto::SecretString& password) {
        key = encryption->Unlock(password);
        return key.has_value();
    });
    auto container = std::make_shared<EncryptedContainer>(std::move(found.password), std::move(info), std::move(*key));
    try {
        auto archive = std::make_unique<zip::Archive>(path, container);
        ooxml::WorkbookLocation location = ooxml::LocateWorkbook(*archive);
        switch (location.kind) {
            case ooxml::PackageKind::XmlWorkbook:
                return std::make_unique<ooxml::WorkbookDocument>(path, std::move(archive), std::move(location));
            case ooxml::PackageKind::BinaryWorkbook:
                archive.reset();
                return xlsb::OpenXlsbDocument(path, container);
            case ooxml::PackageKind::NotWorkbook: break;
        }
    } catch (const package_crypto::Damaged& e) {
        CannotOpen(path, std::string("ファイルが壊れています（") + e.what() + "）");
    }
    CannotOpen(path, "暗号化されたファイルの中身が Excel のブックではありません");
}

}  // namespace engine::encrypted_package
