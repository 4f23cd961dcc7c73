/*
 * Derives, checks and renews the keys of an Agile header. Salt and password are spun into one
 * hash, from which KeyCipher makes the ciphers for the verifier and the intermediate key;
 * DataCipher then uses the intermediate key for the HMAC key and value. Unlocking goes down that
 * chain by decrypting, and ReadIntegrity needs the key it returns. Renewal goes down it with fresh
 * random values, and SealAgile must follow once the new stream's HMAC is known.
 */
#include "engine/package_crypto/agile_key.h"

#include <cstring>
#include <memory>

#include "engine/little_endian.h"
#include "engine/package_crypto/segment_cipher.h"

namespace engine::package_crypto {

namespace {

using crypto::SecretBytes;

// These blocks keep the derived ciphers apart: the first three are hashed into the key by
// KeyCipher, the last two into the IV by DataCipher. A value must be decrypted with the block it
// was encrypted with.
constexpr std::uint8_t kVerifierInputBlock[] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
constexpr std::uint8_t kVerifierHashBlock[] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
constexpr std::uint8_t kKeyValueBlock[] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};
constexpr std::uint8_t kHmacKeyBlock[] = {0x5F, 0xB2, 0xAD, 0x01, 0x0C, 0xB9, 0xE1, 0xF6};
constexpr std::uint8_t kHmacValueBlock[] = {0xA0, 0x67, 0x7F, 0x02, 0xB2, 0x2C, 0x84, 0x33};

// H0 = H(salt + password), then H(n+1) = H(LE32(n) + H(n)) spinCount times.
SecretBytes SpinPassword(const AgileInfo& info, const SecretBytes& password) {
    crypto::Hasher h(info.key.hash);
    h.Write(crypto::AsBytes(info.keySalt.bytes));
    h.Write(crypto::AsBytes(password));
    // Counter and hash share one buffer, so a round is a single write: bytes 0 to 3 take the
    // counter, and the new hash lands from byte 4 on, ready for the next round.
    SecretBytes buffer(4 + info.key.hashBytes);
    h.FinishInto(buffer.data() + 4);
    for (std::uint32_t i = 0; i < info.spinCount; ++i) {
        Set32(reinterpret_cast<char*>(buffer.data()), i);
        h.Write(crypto::AsBytes(buffer));
        h.FinishInto(buffer.data() + 4);
    }
    return SecretBytes(buffer.begin() + 4, buffer.end());
}

// The key given to the memo lists what SpinPassword reads besides the password; with one of them
// left out, headers that differ in it could share a hash.
SecretBytes PasswordHash(const AgileInfo& info, const SecretBytes& password, SpunHashMemo* memo) {
    return Spun(memo, {info.key.hash, crypto::AsBytes(info.keySalt.bytes), info.spinCount, info.key.hashBytes},
                password, [&] { return SpinPassword(info, password); });
}

// The password key encryptor's cipher for one of its values.
using Cipher = std::unique_ptr<crypto::BlockCipher>;

Cipher KeyCipher(const AgileInfo& info, const SecretBytes& hash, crypto::Bytes block) {
    // The digest is cut or filled to the key length: 64 bytes of SHA-512 are cut to 32 for a
    // 32-byte key, while 20 bytes of SHA-1 gain twelve bytes of 0x36. Only the key depends on
    // `block`; the IV is the key salt for all three values.
    const SecretBytes key = Fit(crypto::AsBytes(crypto::Digest(info.key.hash, crypto::AsBytes(hash), block)),
                                info.key.keyBytes, 0x36);
    auto cipher = std::make_unique<crypto::BlockCipher>(info.key.cipher, info.key.chaining, crypto::AsBytes(key));
    cipher->SetIv(crypto::AsBytes(Fit(crypto::AsBytes(info.keySalt.bytes), info.key.blockBytes, 0x36)));
    return cipher;
}

// The intermediate key's cipher for the integrity values.
Cipher DataCipher(const AgileInfo& info, const SecretBytes& key, crypto::Bytes block) {
    auto cipher = std::make_unique<crypto::BlockCipher>(info.data.cipher, info.data.chaining, crypto::AsBytes(key));
    // The reverse of KeyCipher: the key is given, and `block` changes the IV.
    cipher->SetIv(crypto::AsBytes(
        Fit(crypto::AsBytes(crypto::Digest(info.data.hash, crypto::AsBytes(info.dataSalt.bytes), block)),
            info.data.blockBytes, 0x36)));
    return cipher;
}

SecretBytes Decrypted(const Cipher& cipher, const SecretBytes& encrypted) {
    SecretBytes plain = encrypted;
    cipher->Decrypt(plain.data(), plain.size());
    return plain;
}

// `plain` padded with zeros to the length the value had, then encrypted.
void Encrypt(const Cipher& cipher, crypto::Bytes plain, AgileValue& value) {
    SecretBytes bytes(plain.begin(), plain.end());
    // A 20-byte hash in a 32-byte value gains 12 zeros; a `plain` longer than the old value would
    // be cut.
    bytes.resize(value.bytes.size(), 0);
    cipher->Encrypt(bytes.data(), bytes.size());
    value.bytes = std::move(bytes);
}

// Goes through all n bytes even after a difference, so the time taken does not show where the
// first one is.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::optional<SecretBytes> UnlockAgile(const AgileInfo& info, const SecretBytes& password, SpunHashMemo* memo) {
    const SecretBytes hash = PasswordHash(info, password, memo);
    const SecretBytes input = Decrypted(KeyCipher(info, hash, kVerifierInputBlock), info.verifierInput.bytes);
    const SecretBytes expected = Decrypted(KeyCipher(info, hash, kVerifierHashBlock), info.verifierHash.bytes);
    // Only the first saltBytes are the verifier; hashing the block padding as well would make a
    // right password fail.
    const SecretBytes actual =
        crypto::Digest(info.key.hash, crypto::Bytes(input.data(), info.key.saltBytes));
    if (!SameBytes(actual.data(), expected.data(), info.key.hashBytes)) return std::nullopt;
    SecretBytes key = Decrypted(KeyCipher(info, hash, kKeyValueBlock), info.keyValue.bytes);
    // Drops the block padding: a 24-byte key fills 32 bytes when the block is 16.
    key.resize(info.data.keyBytes);
    return key;
}

AgileIntegrity ReadIntegrity(const AgileInfo& info, const SecretBytes& intermediateKey) {
    AgileIntegrity integrity;
    integrity.key = Decrypted(DataCipher(info, intermediateKey, kHmacKeyBlock), info.hmacKey.bytes);
    integrity.key.resize(info.data.hashBytes);
    integrity.value = Decrypted(DataCipher(info, intermediateKey, kHmacValueBlock), info.hmacValue.bytes);
    integrity.value.resize(info.data.hashBytes);
    return integrity;
}

AgileRenewal RenewAgile(const AgileInfo& old, const SecretBytes& password, SpunHashMemo* memo) {
    AgileRenewal r;
    r.info = old;
    AgileInfo& info = r.info;
    info.dataSalt.bytes = crypto::RandomSecret(info.data.saltBytes);
    info.keySalt.bytes = crypto::RandomSecret(info.key.saltBytes);
    r.intermediateKey = crypto::RandomSecret(info.data.keyBytes);
    r.hmacKey = crypto::RandomSecret(info.data.hashBytes);

    // The new salts must be in `info` by now: the spin reads the key salt from it, and DataCipher
    // below reads the data salt.
    const SecretBytes hash = PasswordHash(info, password, memo);
    const SecretBytes verifier = crypto::RandomSecret(info.key.saltBytes);
    Encrypt(KeyCipher(info, hash, kVerifierInputBlock), crypto::AsBytes(verifier), info.verifierInput);
    Encrypt(KeyCipher(info, hash, kVerifierHashBlock),
            crypto::AsBytes(crypto::Digest(info.key.hash, crypto::AsBytes(verifier))), info.verifierHash);
    Encrypt(KeyCipher(info, hash, kKeyValueBlock), crypto::AsBytes(r.intermediateKey), info.keyValue);
    Encrypt(DataCipher(info, r.intermediateKey, kHmacKeyBlock), crypto::AsBytes(r.hmacKey), info.hmacKey);
    return r;
}

// Needs the data salt and intermediate key that RenewAgile left in `r`; until this runs, the
// header still holds the old HMAC value.
void SealAgile(AgileRenewal& r, const SecretBytes& hmacValue) {
    Encrypt(DataCipher(r.info, r.intermediateKey, kHmacValueBlock), crypto::AsBytes(hmacValue), r.info.hmacValue);
}

}  // namespace engine::package_crypto
