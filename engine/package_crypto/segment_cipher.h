#pragma once
// The package's bytes as the encrypted stream holds them: cut into segments
// of 4096 bytes, each encrypted on its own, so that any one can be read or
// written without the others.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/crypto/crypto.h"

namespace engine::package_crypto {

inline constexpr std::size_t kSegmentBytes = 4096;

class SegmentCipher {
public:
    virtual ~SegmentCipher() = default;
    // The last segment is padded to a multiple of this.
    virtual std::size_t BlockBytes() const = 0;
    // In place; n a multiple of BlockBytes(), at most kSegmentBytes.
    virtual void Decrypt(std::uint64_t segment, std::uint8_t* data, std::size_t n) = 0;
    virtual void Encrypt(std::uint64_t segment, std::uint8_t* data, std::size_t n) = 0;
};

// Agile: a chained cipher with the intermediate key; segment i's IV is the
// hash of the key data's salt and i, fitted to the block size.
std::unique_ptr<SegmentCipher> AgileSegments(crypto::Cipher cipher, crypto::Chaining chaining, crypto::Hash hash,
                                             const crypto::SecretBytes& key, const crypto::SecretBytes& salt);
// Standard: AES-ECB, block by block, the segments only a way of reading it.
std::unique_ptr<SegmentCipher> StandardSegments(const crypto::SecretBytes& key);

// `data` cut or padded with `fill` to n bytes ("fitted"), as keys and IVs are.
crypto::SecretBytes Fit(crypto::Bytes data, std::size_t n, std::uint8_t fill);

}  // namespace engine::package_crypto
