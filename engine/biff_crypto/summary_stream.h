#pragma once
// The `encryption` stream of an RC4 CryptoAPI workbook: the document
// properties Excel moves out of sight, each inner stream encrypted with its
// own block's key from its first byte, the head and the descriptor array
// with block 0's. A save with a new salt encrypts the same bytes at the same
// places with the new keys; sizes and layout stay.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/biff_crypto/record_cipher.h"
#include "engine/crypto/secret.h"

namespace engine::biff_crypto {

class SummaryStream {
public:
    // Streams larger than this are refused (property sets are small).
    static constexpr std::uint64_t kMaxSize = 16u << 20;

    // `stored`: the stream's bytes; `keys`: the workbook's cipher. Raises
    // Damaged when the head or a descriptor does not fit the stream, a name
    // is unreadable or a property set does not start as one.
    SummaryStream(std::string stored, const Rc4Cipher& keys);

    // The stream encrypted with `keys`; bytes no piece covers kept.
    std::string Encrypted(const Rc4Cipher& keys) const;
    // SHA-256 of the decrypted pieces: two streams with the same content
    // under different keys give the same digest.
    crypto::SecretBytes Digest() const;

private:
    struct Piece {
        std::uint64_t offset = 0, size = 0;
        std::uint32_t block = 0;
    };
    std::string stored_;
    crypto::SecretBytes plain_;  // the stored bytes with every piece decrypted
    std::vector<Piece> pieces_;
};

}  // namespace engine::biff_crypto
