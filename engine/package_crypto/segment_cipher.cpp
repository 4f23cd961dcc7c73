/*
 * Encrypts and decrypts single segments in place, behind one interface for both kinds of
 * encryption. Agile derives an IV from the segment number before each call, so segments can be
 * taken in any order; Standard needs no IV and ignores the number. Fit brings digests and salts to
 * the length a key or IV must have.
 */
#include "engine/package_crypto/segment_cipher.h"

#include "engine/little_endian.h"

namespace engine::package_crypto {

namespace {

// Keeps its own copy of the salt, because an IV is derived for each call, long after construction.
class Agile : public SegmentCipher {
public:
    Agile(crypto::Cipher cipher, crypto::Chaining chaining, crypto::Hash hash, const crypto::SecretBytes& key,
          const crypto::SecretBytes& salt)
        : cipher_(cipher, chaining, crypto::AsBytes(key)), hash_(hash), salt_(salt) {}
    std::size_t BlockBytes() const override { return cipher_.BlockBytes(); }
    void Decrypt(std::uint64_t segment, std::uint8_t* data, std::size_t n) override {
        SetIv(segment);
        cipher_.Decrypt(data, n);
    }
    void Encrypt(std::uint64_t segment, std::uint8_t* data, std::size_t n) override {
        SetIv(segment);
        cipher_.Encrypt(data, n);
    }

private:
    // Must run before each use of the cipher, which would otherwise go on with the IV state of the
    // segment before. Segment 1 is hashed as 01 00 00 00 after the salt; a 64-byte digest is then
    // cut to the block size, 16 bytes for AES.
    void SetIv(std::uint64_t segment) {
        std::uint8_t index[4];
        Set32(reinterpret_cast<char*>(index), static_cast<std::uint32_t>(segment));
        const crypto::SecretBytes iv =
            Fit(crypto::AsBytes(crypto::Digest(hash_, crypto::AsBytes(salt_), index)), cipher_.BlockBytes(), 0x36);
        cipher_.SetIv(crypto::AsBytes(iv));
    }

    crypto::BlockCipher cipher_;
    crypto::Hash hash_;
    crypto::SecretBytes salt_;
};

class Standard : public SegmentCipher {
public:
    explicit Standard(const crypto::SecretBytes& key)
        : cipher_(crypto::Cipher::Aes, crypto::Chaining::Ecb, crypto::AsBytes(key)) {}
    std::size_t BlockBytes() const override { return cipher_.BlockBytes(); }
    void Decrypt(std::uint64_t, std::uint8_t* data, std::size_t n) override { cipher_.Decrypt(data, n); }
    void Encrypt(std::uint64_t, std::uint8_t* data, std::size_t n) override { cipher_.Encrypt(data, n); }

private:
    crypto::BlockCipher cipher_;
};

}  // namespace

std::unique_ptr<SegmentCipher> AgileSegments(crypto::Cipher cipher, crypto::Chaining chaining, crypto::Hash hash,
                                             const crypto::SecretBytes& key, const crypto::SecretBytes& salt) {
    return std::make_unique<Agile>(cipher, chaining, hash, key, salt);
}

std::unique_ptr<SegmentCipher> StandardSegments(const crypto::SecretBytes& key) {
    return std::make_unique<Standard>(key);
}

crypto::SecretBytes Fit(crypto::Bytes data, std::size_t n, std::uint8_t fill) {
    // The smaller length keeps the copy inside `data` when it is shorter than n; the resize then
    // adds the fill.
    crypto::SecretBytes out(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(n, data.size())));
    out.resize(n, fill);
    return out;
}

}  // namespace engine::package_crypto
