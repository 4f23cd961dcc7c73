#pragma once
// The keys of Agile encryption: the password hashed spinCount times, the
// verifier that tells a right password from a wrong one, the intermediate key
// that encrypts the package, and the HMAC key and value of its integrity.
#include <optional>

#include "engine/crypto/secret.h"
#include "engine/package_crypto/agile_info.h"
#include "engine/package_crypto/spun_hash.h"

namespace engine::package_crypto {

// The intermediate key, or nullopt when `password` (UTF-16LE) is wrong.
// `memo`: where the password's spun hash may already be.
std::optional<crypto::SecretBytes> UnlockAgile(const AgileInfo& info, const crypto::SecretBytes& password,
                                               SpunHashMemo* memo = nullptr);

// The HMAC key and the HMAC value the stream should have, as the header
// holds them encrypted with the intermediate key.
struct AgileIntegrity {
    crypto::SecretBytes key, value;
};
AgileIntegrity ReadIntegrity(const AgileInfo& info, const crypto::SecretBytes& intermediateKey);

// A new header for `password` with the same parameters: fresh salts,
// verifier, intermediate key and HMAC key (returned); its HMAC value is
// written by SealAgile once the stream is written.
struct AgileRenewal {
    AgileInfo info;
    crypto::SecretBytes intermediateKey, hmacKey;
};
AgileRenewal RenewAgile(const AgileInfo& old, const crypto::SecretBytes& password, SpunHashMemo* memo = nullptr);
void SealAgile(AgileRenewal& renewal, const crypto::SecretBytes& hmacValue);

}  // namespace engine::package_crypto
