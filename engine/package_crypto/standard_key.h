#pragma once
// The key of Standard encryption: the password hashed 50,000 times with
// SHA-1 and stretched to the AES key, and the verifier that checks it.
#include <optional>

#include "engine/crypto/secret.h"
#include "engine/package_crypto/spun_hash.h"
#include "engine/package_crypto/standard_info.h"

namespace engine::package_crypto {

// The AES key, or nullopt when `password` (UTF-16LE) is wrong. `memo`:
// where the key of the same salt may already be.
std::optional<crypto::SecretBytes> UnlockStandard(const StandardInfo& info, const crypto::SecretBytes& password,
                                                  SpunHashMemo* memo = nullptr);

// A new header for `password`: a fresh salt and verifier; the key returned.
struct StandardRenewal {
    StandardInfo info;
    crypto::SecretBytes key;
};
StandardRenewal RenewStandard(const StandardInfo& old, const crypto::SecretBytes& password,
                              SpunHashMemo* memo = nullptr);

}  // namespace engine::package_crypto
