#pragma once
// A package encrypted as it is written: segment by segment, each handed on
// as soon as it is full, so that only one segment of plaintext is held.
#include <cstdint>
#include <functional>

#include "engine/crypto/secret.h"
#include "engine/package_crypto/segment_cipher.h"

namespace engine::package_crypto {

class EncryptingWriter {
public:
    // `out` receives the ciphertext that follows the stream's size field.
    using Out = std::function<void(const std::uint8_t* data, std::size_t n)>;
    EncryptingWriter(SegmentCipher& cipher, Out out);
    void Write(const void* data, std::size_t n);
    std::uint64_t Written() const { return written_; }
    // Encrypts the last segment, padded to the cipher's block.
    void Finish();

private:
    void Flush();

    SegmentCipher& cipher_;
    Out out_;
    crypto::SecretBytes segment_;
    std::size_t held_ = 0;
    std::uint64_t next_ = 0, written_ = 0;
};

}  // namespace engine::package_crypto
