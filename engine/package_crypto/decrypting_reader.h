#pragma once
// The package inside an EncryptedPackage stream, read at any offset: only
// the segments a read touches are decrypted, one held at a time, so the
// plaintext is never whole in memory and never written anywhere.
#include <cstdint>
#include <memory>

#include "engine/crypto/secret.h"
#include "engine/package_crypto/ciphertext.h"
#include "engine/package_crypto/package_encryption.h"

namespace engine::package_crypto {

class DecryptingReader {
public:
    // Reads the stream's declared size; raises Damaged when the stream is
    // too short for it.
    DecryptingReader(std::shared_ptr<Ciphertext> stream, std::unique_ptr<SegmentCipher> cipher);
    std::uint64_t Size() const { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n);

private:
    void Load(std::uint64_t segment);

    std::shared_ptr<Ciphertext> stream_;
    std::unique_ptr<SegmentCipher> cipher_;
    std::uint64_t size_ = 0;
    std::uint64_t loaded_ = ~std::uint64_t{0};
    crypto::SecretBytes segment_;
};

// The HMAC of the whole stream, in one pass over it; raises Damaged unless
// it is `key.hmacValue` (nothing to check for Standard encryption).
void CheckIntegrity(Ciphertext& stream, const PackageKey& key);

}  // namespace engine::package_crypto
