/*
 * Wraps libgcrypt handles in classes that keep the handle in an Impl, whose destructor closes it.
 * Constructors run Initialise, open the handle and set the key where there is one; if a step
 * fails, Error is thrown and the Impl still releases what was opened. The id functions turn the
 * enums into the library's algorithm and mode numbers. Hashes then take data through Write and
 * give it back through Finish, while the ciphers change the caller's buffer in place and carry
 * their state from call to call.
 */
#include "engine/crypto/crypto.h"

#include <gcrypt.h>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#endif

#include <cstdarg>
#include <mutex>

namespace engine::crypto {

namespace {

// The library's own notes (on Windows its entropy gatherer asks for disk
// statistics on the first random bytes) never reach our output: every
// failure comes back as an error code.
void Quiet(void*, int, const char*, va_list) {}

// libgcrypt must be initialised once, before any other call, from one thread.
void Initialise() {
    // If the lambda throws, call_once leaves the flag unset, so the next caller tries again
    // instead of going on with a library that is not set up.
    static std::once_flag once;
    std::call_once(once, [] {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        gcry_set_log_handler(Quiet, nullptr);
#pragma GCC diagnostic pop
        // This call also sets up the library's internals, so it comes before the control calls.
        // Secure memory has to be turned off before initialisation is declared finished.
        if (!gcry_check_version(GCRYPT_VERSION)) throw Error("暗号ライブラリを初期化できません");
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

void Check(gcry_error_t err) {
    if (err) throw Error(std::string("暗号処理に失敗しました（") + gcry_strerror(err) + "）");
}

int HashId(Hash hash) {
    switch (hash) {
        case Hash::Md5: return GCRY_MD_MD5;
        case Hash::Sha1: return GCRY_MD_SHA1;
        case Hash::Sha256: return GCRY_MD_SHA256;
        case Hash::Sha384: return GCRY_MD_SHA384;
        case Hash::Sha512: return GCRY_MD_SHA512;
    }
    throw Error("未知のハッシュ関数です");
}

// Returns 0 for a key length the cipher cannot take; Supported turns that into false and the
// BlockCipher constructor into an Error. TripleDes112 with 16 bytes shares its id with TripleDes,
// because the constructor stretches the key to 24 bytes.
int CipherId(Cipher cipher, std::size_t keyBytes) {
    switch (cipher) {
        case Cipher::Aes:
            if (keyBytes == 16) return GCRY_CIPHER_AES128;
            if (keyBytes == 24) return GCRY_CIPHER_AES192;
            if (keyBytes == 32) return GCRY_CIPHER_AES256;
            return 0;
        case Cipher::Rc2: return keyBytes >= 5 && keyBytes <= 128 ? GCRY_CIPHER_RFC2268_128 : 0;
        case Cipher::Des: return keyBytes == 8 ? GCRY_CIPHER_DES : 0;
        case Cipher::TripleDes: return keyBytes == 24 ? GCRY_CIPHER_3DES : 0;
        case Cipher::TripleDes112: return keyBytes == 16 ? GCRY_CIPHER_3DES : 0;
    }
    return 0;
}

int ModeId(Chaining chaining) {
    switch (chaining) {
        case Chaining::Ecb: return GCRY_CIPHER_MODE_ECB;
        case Chaining::Cbc: return GCRY_CIPHER_MODE_CBC;
        // The variant with 8-bit feedback, which advances one byte at a time. Full-block CFB would
        // give different output from the second byte on.
        case Chaining::Cfb: return GCRY_CIPHER_MODE_CFB8;
    }
    return GCRY_CIPHER_MODE_NONE;
}

}  // namespace

std::size_t HashSize(Hash hash) {
    Initialise();
    return gcry_md_get_algo_dlen(HashId(hash));
}

struct Hasher::Impl {
    gcry_md_hd_t h = nullptr;
    // Closing a null handle does nothing, so this also holds when the open failed.
    ~Impl() { gcry_md_close(h); }
};

Hasher::Hasher(Hash hash) : impl_(std::make_unique<Impl>()), hash_(hash) {
    Initialise();
    Check(gcry_md_open(&impl_->h, HashId(hash), 0));
}
Hasher::~Hasher() = default;

void Hasher::Write(Bytes data) { gcry_md_write(impl_->h, data.data(), data.size()); }

SecretBytes Hasher::Finish() {
    SecretBytes out(HashSize(hash_));
    FinishInto(out.data());
    return out;
}

void Hasher::FinishInto(std::uint8_t* out) {
    const int id = HashId(hash_);
    // Reading finalises the digest and returns a pointer into the handle's own memory, so the
    // bytes must be copied out before the reset below.
    const unsigned char* d = gcry_md_read(impl_->h, id);
    if (!d) throw Error("暗号処理に失敗しました（ハッシュ）");
    const std::size_t n = gcry_md_get_algo_dlen(id);
    for (std::size_t i = 0; i < n; ++i) out[i] = d[i];
    gcry_md_reset(impl_->h);
}

SecretBytes Digest(Hash hash, Bytes a, Bytes b) {
    Hasher h(hash);
    h.Write(a);
    h.Write(b);
    return h.Finish();
}

struct Hmac::Impl {
    gcry_md_hd_t h = nullptr;
    ~Impl() { gcry_md_close(h); }
};

Hmac::Hmac(Hash hash, Bytes key) : impl_(std::make_unique<Impl>()), hash_(hash) {
    Initialise();
    Check(gcry_md_open(&impl_->h, HashId(hash), GCRY_MD_FLAG_HMAC));
    Check(gcry_md_setkey(impl_->h, key.data(), key.size()));
}
Hmac::~Hmac() = default;

void Hmac::Write(Bytes data) { gcry_md_write(impl_->h, data.data(), data.size()); }

SecretBytes Hmac::Finish() {
    const int id = HashId(hash_);
    // No reset follows, unlike in Hasher: the handle stays finalised, and a second Finish returns
    // the same value.
    const unsigned char* d = gcry_md_read(impl_->h, id);
    if (!d) throw Error("暗号処理に失敗しました（HMAC）");
    SecretBytes out(d, d + gcry_md_get_algo_dlen(id));
    return out;
}

std::size_t BlockSize(Cipher cipher) { return cipher == Cipher::Aes ? 16 : 8; }

bool Supported(Cipher cipher, std::size_t keyBytes) {
    Initialise();
    const int id = CipherId(cipher, keyBytes);
    // A known id is not enough: the library may have been built without the algorithm or may have
    // it disabled.
    return id != 0 && gcry_cipher_algo_info(id, GCRYCTL_TEST_ALGO, nullptr, nullptr) == 0;
}

struct BlockCipher::Impl {
    gcry_cipher_hd_t h = nullptr;
    ~Impl() { gcry_cipher_close(h); }
};

BlockCipher::BlockCipher(Cipher cipher, Chaining chaining, Bytes key)
    : impl_(std::make_unique<Impl>()), block_(BlockSize(cipher)) {
    Initialise();
    const int id = CipherId(cipher, key.size());
    if (!id) throw Error("この鍵の長さの暗号には対応していません");
    Check(gcry_cipher_open(&impl_->h, id, ModeId(chaining), 0));
    if (cipher == Cipher::TripleDes112) {
        // Two-key triple DES: the first key again as the third.
        std::uint8_t k[24];
        for (std::size_t i = 0; i < 16; ++i) k[i] = key[i];
        for (std::size_t i = 0; i < 8; ++i) k[16 + i] = key[i];
        // The result is kept rather than checked at once, so that k is wiped before Check can
        // throw.
        const gcry_error_t err = gcry_cipher_setkey(impl_->h, k, sizeof k);
        Wipe(k, sizeof k);
        Check(err);
    } else {
        Check(gcry_cipher_setkey(impl_->h, key.data(), key.size()));
    }
}
BlockCipher::~BlockCipher() = default;

void BlockCipher::SetIv(Bytes iv) {
    if (iv.size() != block_) throw Error("暗号の初期化ベクトルの長さが合いません");
    // Cbc and Cfb go on from the last ciphertext of the previous call, so a new message needs its
    // IV set again.
    Check(gcry_cipher_setiv(impl_->h, iv.data(), iv.size()));
}

void BlockCipher::Encrypt(std::uint8_t* data, std::size_t n) {
    if (n % block_) throw Error("暗号化するデータがブロックの長さの倍数ではありません");
    // A null input of length 0 tells libgcrypt to work in place.
    Check(gcry_cipher_encrypt(impl_->h, data, n, nullptr, 0));
}

void BlockCipher::Decrypt(std::uint8_t* data, std::size_t n) {
    if (n % block_) throw Error("復号するデータがブロックの長さの倍数ではありません");
    Check(gcry_cipher_decrypt(impl_->h, data, n, nullptr, 0));
}

struct Rc4::Impl {
    gcry_cipher_hd_t h = nullptr;
    ~Impl() { gcry_cipher_close(h); }
};

Rc4::Rc4(Bytes key) : impl_(std::make_unique<Impl>()) {
    Initialise();
    Check(gcry_cipher_open(&impl_->h, GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 0));
    Check(gcry_cipher_setkey(impl_->h, key.data(), key.size()));
}
Rc4::~Rc4() = default;

// XOR undoes itself, so the encrypt call serves both directions.
void Rc4::Apply(std::uint8_t* data, std::size_t n) { Check(gcry_cipher_encrypt(impl_->h, data, n, nullptr, 0)); }

void Rc4::SetKey(Bytes key) { Check(gcry_cipher_setkey(impl_->h, key.data(), key.size())); }

// Works through n in pieces of at most 256 bytes: 600 becomes 256, 256 and 88. What is in buf does
// not matter, only how far the cipher moves on.
void Rc4::Skip(std::size_t n) {
    std::uint8_t buf[256] = {};
    while (n > 0) {
        const std::size_t k = n < sizeof buf ? n : sizeof buf;
        Apply(buf, k);
        n -= k;
    }
    Wipe(buf, sizeof buf);  // keystream
}

void RandomBytes(std::uint8_t* out, std::size_t n) {
#ifdef _WIN32
    // The system's generator: libgcrypt's own gatherer of entropy on Windows
    // polls disks, processes and heaps (slow, and under Wine it has taken
    // the wineserver down among many processes).
    while (n > 0) {
        // ULONG has 32 bits and size_t may have 64; the cap of 256 MiB a call keeps the cast from
        // cutting n short.
        const ULONG k = n > 0x10000000 ? 0x10000000 : static_cast<ULONG>(n);
        if (BCryptGenRandom(nullptr, out, k, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
            throw Error("暗号処理に失敗しました（乱数）");
        out += k;
        n -= k;
    }
#else
    // Random bytes may be the first thing a caller asks for, so the library is set up here too.
    // gcry_randomize returns no error code to check.
    Initialise();
    gcry_randomize(out, n, GCRY_STRONG_RANDOM);
#endif
}

SecretBytes RandomSecret(std::size_t n) {
    SecretBytes out(n);
    RandomBytes(out.data(), n);
    return out;
}

}  // namespace engine::crypto
