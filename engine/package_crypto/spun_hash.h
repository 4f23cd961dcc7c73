#pragma once
// The password hashed spin-count times, the costly step of every key, kept
// for the same inputs: a save derives the key of its new header, and its
// read-back derives it again from the header on disk; the second needs the
// same spinning only if the salt, the count or the algorithm read differ.
// Everything else the read-back checks (verifier, key, HMAC) is still
// decrypted from the written header.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/crypto/crypto.h"
#include "engine/crypto/secret.h"

namespace engine::package_crypto {

class SpunHashMemo {
public:
    struct Inputs {
        crypto::Hash hash;
        crypto::Bytes salt;
        std::uint32_t spinCount;
        std::size_t length;  // of the value asked for
    };
    // `spin()` for `inputs` and `password`, unless the last call had the same.
    crypto::SecretBytes Get(const Inputs& inputs, const crypto::SecretBytes& password,
                            const std::function<crypto::SecretBytes()>& spin);

private:
    struct Entry {
        crypto::Hash hash;
        crypto::SecretBytes salt, password, value;
        std::uint32_t spinCount;
        std::size_t length;
    };
    std::optional<Entry> last_;
};

// Through `memo` where there is one, else spun.
inline crypto::SecretBytes Spun(SpunHashMemo* memo, const SpunHashMemo::Inputs& inputs,
                                const crypto::SecretBytes& password, const std::function<crypto::SecretBytes()>& spin) {
    return memo ? memo->Get(inputs, password, spin) : spin();
}

}  // namespace engine::package_crypto
