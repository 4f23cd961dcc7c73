#pragma once
// What an EncryptionInfo stream says, whichever kind it is: how a password
// unlocks the package's cipher, and a new header with the same parameters
// and fresh secrets for writing the package again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/crypto/crypto.h"
#include "engine/package_crypto/agile_info.h"
#include "engine/package_crypto/segment_cipher.h"
#include "engine/package_crypto/spun_hash.h"
#include "engine/package_crypto/standard_info.h"

namespace engine::package_crypto {

enum class Kind { Agile, Standard };

// What a right password gives: the package's cipher and, for Agile, the
// HMAC the whole encrypted stream must have.
struct PackageKey {
    std::unique_ptr<SegmentCipher> cipher;
    std::optional<crypto::Hash> hmacHash;
    crypto::SecretBytes hmacKey, hmacValue;
};

// A header about to be written: its cipher encrypts the new package; for
// Agile the HMAC over the written stream goes into it at the end.
class Renewal {
public:
    virtual ~Renewal() = default;
    virtual SegmentCipher& Cipher() = 0;
    virtual std::optional<crypto::Hash> HmacHash() const = 0;
    virtual const crypto::SecretBytes& HmacKey() const = 0;
    // The new EncryptionInfo stream, given the HMAC of the stream (Agile).
    virtual std::string Info(const crypto::SecretBytes& hmacValue) = 0;
};

class PackageEncryption {
public:
    // Raises Damaged or Unsupported with the reason (Extensible, unknown
    // versions and algorithms, a spin count over the limit...).
    static PackageEncryption Read(std::string stream);

    Kind KindOf() const { return std::holds_alternative<AgileInfo>(info_) ? Kind::Agile : Kind::Standard; }
    // nullopt for a wrong password. `memo`: the spun hashes of one
    // workbook's password, shared by a save's new header and its read-back.
    std::optional<PackageKey> Unlock(const crypto::SecretString& password, SpunHashMemo* memo = nullptr) const;
    std::unique_ptr<Renewal> Renew(const crypto::SecretString& password, SpunHashMemo* memo = nullptr) const;

private:
    std::variant<AgileInfo, StandardInfo> info_;
};

}  // namespace engine::package_crypto
