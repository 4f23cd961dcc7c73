#pragma once
// The EncryptionInfo stream of Standard encryption (versions 2.2 to 4.2):
// a binary header (flags, algorithm ids, key size, the provider's name) and
// the verifier. Written back with every byte as it was but the salt and the
// encrypted verifier and its hash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/crypto/secret.h"

namespace engine::package_crypto {

struct StandardInfo {
    std::string bytes;  // the whole stream
    std::size_t keyBytes = 16;
    std::size_t saltAt = 0, verifierAt = 0, verifierHashAt = 0;  // offsets in `bytes`
};

inline constexpr std::size_t kStandardSalt = 16, kStandardVerifier = 16, kStandardVerifierHash = 32;

// Raises Damaged or Unsupported (RC4 in a package, an external provider).
StandardInfo ReadStandardInfo(std::string stream);

}  // namespace engine::package_crypto
