#pragma once
// A package held encrypted in a compound file (EncryptionInfo and
// EncryptedPackage), as the ZIP container reads and rewrites it: reading
// decrypts the stream segment by segment after checking its integrity;
// writing encrypts the new package into a new compound file with fresh
// salts and keys, every other stream of the original kept. The password
// stays in memory only, for this workbook.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/cfb/compound_file.h"
#include "engine/crypto/secret.h"
#include "engine/package_crypto/package_encryption.h"
#include "engine/zip/byte_source.h"

namespace engine::encrypted_package {

inline constexpr const char* kInfoStream = "EncryptionInfo";
inline constexpr const char* kPackageStream = "EncryptedPackage";

// The EncryptionInfo stream of a compound file; raises package_crypto::Damaged.
std::string ReadInfoStream(const cfb::CompoundFile& file);

class EncryptedContainer : public zip::Container {
public:
    // `unlocked`: the key the password gave for the file whose header is
    // `info`, used for the first opening instead of deriving it again.
    EncryptedContainer(crypto::SecretString password, std::string info, package_crypto::PackageKey unlocked);

    // Raises platform::Error: damage, a wrong HMAC, a password that does not open it.
    std::shared_ptr<zip::ByteSource> Open(const std::filesystem::path& file) const override;
    std::unique_ptr<zip::ByteSink> Create(const std::filesystem::path& source,
                                          const std::filesystem::path& target) const override;

    // Test seam: called with the temporary file before its read-back.
    static void InspectWrittenForTesting(std::function<void(const std::filesystem::path&)> inspect);

private:
    crypto::SecretString password_;
    mutable std::string pendingInfo_;
    mutable std::optional<package_crypto::PackageKey> pending_;
    mutable package_crypto::SpunHashMemo spun_;  // a save's new header, for its read-back
};

}  // namespace engine::encrypted_package
