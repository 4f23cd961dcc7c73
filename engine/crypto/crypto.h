#pragma once
// The primitives the encrypted formats are built from, all from libgcrypt:
// hashes, block and stream ciphers, HMAC and a strong random source. Every
// failure raises crypto::Error; nothing here knows a file format.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/crypto/secret.h"
#include "platform/error.h"

namespace engine::crypto {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

using Bytes = std::span<const std::uint8_t>;

enum class Hash { Md5, Sha1, Sha256, Sha384, Sha512 };
std::size_t HashSize(Hash hash);

// A hash computed over pieces written one after another.
class Hasher {
public:
    explicit Hasher(Hash hash);
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;
    void Write(Bytes data);
    // The digest so far; the hasher starts again empty.
    SecretBytes Finish();
    // The digest into `out` (HashSize bytes), without an allocation: for
    // key derivations of many rounds.
    void FinishInto(std::uint8_t* out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Hash hash_;
};

SecretBytes Digest(Hash hash, Bytes a, Bytes b = {});

// HMAC (RFC 2104) over pieces written one after another.
class Hmac {
public:
    Hmac(Hash hash, Bytes key);
    ~Hmac();
    Hmac(const Hmac&) = delete;
    Hmac& operator=(const Hmac&) = delete;
    void Write(Bytes data);
    SecretBytes Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Hash hash_;
};

enum class Cipher { Aes, Rc2, Des, TripleDes, TripleDes112 };
enum class Chaining { Ecb, Cbc, Cfb };
// The block size of a cipher, in bytes (16 for AES, 8 for the others).
std::size_t BlockSize(Cipher cipher);
// Whether the library can compute this cipher with a key of keyBytes bytes.
bool Supported(Cipher cipher, std::size_t keyBytes);

// A block cipher keyed once; data of whole blocks, no padding of its own.
class BlockCipher {
public:
    BlockCipher(Cipher cipher, Chaining chaining, Bytes key);
    ~BlockCipher();
    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;
    std::size_t BlockBytes() const { return block_; }
    void SetIv(Bytes iv);  // exactly BlockBytes() bytes
    // In place; n a multiple of BlockBytes().
    void Encrypt(std::uint8_t* data, std::size_t n);
    void Decrypt(std::uint8_t* data, std::size_t n);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::size_t block_;
};

// RC4 (ARCFOUR) keyed once; its keystream goes on over calls.
class Rc4 {
public:
    explicit Rc4(Bytes key);  // 5 to 256 bytes
    ~Rc4();
    Rc4(const Rc4&) = delete;
    Rc4& operator=(const Rc4&) = delete;
    // XORs the next n keystream bytes into data (encrypting and decrypting alike).
    void Apply(std::uint8_t* data, std::size_t n);
    void Skip(std::size_t n);  // uses up n keystream bytes
    // Keyed anew, the keystream from its start: cheaper than a new Rc4 for
    // formats that change the key every few blocks.
    void SetKey(Bytes key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// n bytes from the library's strong random source.
void RandomBytes(std::uint8_t* out, std::size_t n);
SecretBytes RandomSecret(std::size_t n);

inline Bytes AsBytes(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }
template <class A>
inline Bytes AsBytes(const std::vector<std::uint8_t, A>& v) { return {v.data(), v.size()}; }

}  // namespace engine::crypto
