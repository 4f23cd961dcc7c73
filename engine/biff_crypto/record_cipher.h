#pragma once
// The ciphers of an encrypted workbook stream, byte by byte: where a byte
// sits in the stream decides its key (RC4: a new key every 1024 bytes; XOR:
// an index into the 16-byte array). Which bytes are encrypted at all is the
// record walk's business, not this one's.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/crypto/crypto.h"
#include "engine/crypto/secret.h"

namespace engine::biff_crypto {

class RecordCipher {
public:
    virtual ~RecordCipher() = default;
    // `data`: n bytes at stream offset `position`, all in the body of one
    // record of `bodySize` bytes (XOR needs it; RC4 does not).
    virtual void Decrypt(std::uint64_t position, std::uint16_t bodySize, std::uint8_t* data, std::size_t n) = 0;
    virtual void Encrypt(std::uint64_t position, std::uint16_t bodySize, std::uint8_t* data, std::size_t n) = 0;
    // The same keys with a state of its own: each stream reading through a
    // cipher needs one.
    virtual std::unique_ptr<RecordCipher> Clone() const = 0;
    // Whether a byte's transform depends on its stream offset alone (RC4),
    // so that a whole range can be transformed at once.
    virtual bool ByOffsetOnly() const { return false; }
};

// RC4 with a key per 1024-byte block of the stream, computed from the
// password's secret (RC4 1.1: MD5; CryptoAPI: SHA-1).
class Rc4Cipher : public RecordCipher {
public:
    enum class Derivation { Md5, CryptoApi };
    // `secret`: RC4 1.1, the 5 bytes from the password and salt; CryptoAPI,
    // SHA-1(salt + password). `keyBytes`: CryptoAPI's KeySize / 8.
    Rc4Cipher(Derivation derivation, crypto::SecretBytes secret, std::size_t keyBytes);
    ~Rc4Cipher() override;

    // The RC4 key of block `block`.
    crypto::SecretBytes BlockKey(std::uint32_t block) const;
    // n bytes XORed with the keystream of `block`'s key from its start.
    void ApplyFromStart(std::uint32_t block, std::uint8_t* data, std::size_t n) const;

    void Decrypt(std::uint64_t position, std::uint16_t, std::uint8_t* data, std::size_t n) override { Apply(position, data, n); }
    void Encrypt(std::uint64_t position, std::uint16_t, std::uint8_t* data, std::size_t n) override { Apply(position, data, n); }
    std::unique_ptr<RecordCipher> Clone() const override;
    bool ByOffsetOnly() const override { return true; }

private:
    void Apply(std::uint64_t position, std::uint8_t* data, std::size_t n);

    Derivation derivation_;
    crypto::SecretBytes secret_;
    std::size_t keyBytes_;
    mutable std::unique_ptr<crypto::Hasher> hasher_;  // opened once: a key per 1024 bytes
    // The keystream where the last call left it.
    std::unique_ptr<crypto::Rc4> rc4_;
    std::uint64_t block_ = 0;
    std::size_t at_ = 0;  // keystream bytes of block_ used up
};

// XOR obfuscation (BIFF8 and BIFF5): a 16-byte array from the password.
class XorCipher : public RecordCipher {
public:
    explicit XorCipher(const std::uint8_t (&array)[16]);
    ~XorCipher() override;
    void Decrypt(std::uint64_t position, std::uint16_t bodySize, std::uint8_t* data, std::size_t n) override;
    void Encrypt(std::uint64_t position, std::uint16_t bodySize, std::uint8_t* data, std::size_t n) override;
    std::unique_ptr<RecordCipher> Clone() const override { return std::make_unique<XorCipher>(array_); }

private:
    std::uint8_t array_[16];
};

}  // namespace engine::biff_crypto
