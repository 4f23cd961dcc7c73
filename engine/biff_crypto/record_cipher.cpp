#include "engine/biff_crypto/record_cipher.h"

#include <algorithm>
#include <cstring>

#include "engine/little_endian.h"

namespace engine::biff_crypto {

namespace {
constexpr std::size_t kBlockSize = 1024;  // RC4 is keyed anew every 1024 bytes of the stream

std::uint8_t Rol3(std::uint8_t b) { return static_cast<std::uint8_t>((b << 3) | (b >> 5)); }
std::uint8_t Ror3(std::uint8_t b) { return static_cast<std::uint8_t>((b >> 3) | (b << 5)); }
}  // namespace

Rc4Cipher::Rc4Cipher(Derivation derivation, crypto::SecretBytes secret, std::size_t keyBytes)
    : derivation_(derivation), secret_(std::move(secret)), keyBytes_(keyBytes) {}

Rc4Cipher::~Rc4Cipher() = default;

crypto::SecretBytes Rc4Cipher::BlockKey(std::uint32_t block) const {
    std::uint8_t le[4];
    Set32(reinterpret_cast<char*>(le), block);
    if (!hasher_) hasher_ = std::make_unique<crypto::Hasher>(derivation_ == Derivation::Md5 ? crypto::Hash::Md5 : crypto::Hash::Sha1);
    hasher_->Write(crypto::AsBytes(secret_));
    hasher_->Write(le);
    crypto::SecretBytes key = hasher_->Finish();
    if (derivation_ == Derivation::Md5) return key;
    key.resize(keyBytes_);
    // A 40-bit key is 5 bytes and 11 zero bytes: RC4 with a 5-byte key
    // would give another keystream.
    if (keyBytes_ == 5) key.resize(16, 0);
    return key;
}

void Rc4Cipher::ApplyFromStart(std::uint32_t block, std::uint8_t* data, std::size_t n) const {
    const crypto::SecretBytes key = BlockKey(block);
    crypto::Rc4 rc4(crypto::AsBytes(key));
    rc4.Apply(data, n);
}

void Rc4Cipher::Apply(std::uint64_t position, std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        const std::uint64_t block = position / kBlockSize;
        const auto within = static_cast<std::size_t>(position % kBlockSize);
        if (!rc4_ || block != block_ || within < at_) {
            const crypto::SecretBytes key = BlockKey(static_cast<std::uint32_t>(block));
            if (rc4_)
                rc4_->SetKey(crypto::AsBytes(key));
            else
                rc4_ = std::make_unique<crypto::Rc4>(crypto::AsBytes(key));
            block_ = block;
            at_ = 0;
        }
        // Bytes left in the clear still use up their keystream.
        rc4_->Skip(within - at_);
        const std::size_t take = std::min(n, kBlockSize - within);
        rc4_->Apply(data, take);
        at_ = within + take;
        data += take;
        position += take;
        n -= take;
    }
}

std::unique_ptr<RecordCipher> Rc4Cipher::Clone() const {
    return std::make_unique<Rc4Cipher>(derivation_, secret_, keyBytes_);
}

XorCipher::XorCipher(const std::uint8_t (&array)[16]) { std::memcpy(array_, array, 16); }

XorCipher::~XorCipher() { crypto::Wipe(array_, sizeof array_); }

// Byte i of a record body at offset q with `size` bytes uses entry
// (q + size + i) mod 16, that is (position + size) mod 16.
void XorCipher::Decrypt(std::uint64_t position, std::uint16_t bodySize, std::uint8_t* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) data[i] = Rol3(data[i]) ^ array_[(position + i + bodySize) & 15];
}

void XorCipher::Encrypt(std::uint64_t position, std::uint16_t bodySize, std::uint8_t* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) data[i] = Ror3(static_cast<std::uint8_t>(data[i] ^ array_[(position + i + bodySize) & 15]));
}

}  // namespace engine::biff_crypto
