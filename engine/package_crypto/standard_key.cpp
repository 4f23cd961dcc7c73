/*
 * Derives an AES key from a password and the header's salt, and uses it on the header's verifier.
 * Unlocking decrypts the verifier and compares its SHA-1 with the decrypted hash; renewing writes
 * a new salt, verifier and hash that the same password will unlock. Both go through the same
 * derivation and memo, so unlocking a header just renewed can skip the spinning.
 */
#include "engine/package_crypto/standard_key.h"

#include <cstring>

#include "engine/crypto/crypto.h"
#include "engine/little_endian.h"

namespace engine::package_crypto {

namespace {

using crypto::SecretBytes;

constexpr std::uint32_t kSpinCount = 50000;

// Each round hashes the digest of the round before, so the rounds must run in order. The one
// hasher serves them all, which relies on it starting afresh after each finish.
SecretBytes SpinKey(const std::uint8_t* salt, const SecretBytes& password, std::size_t keyBytes) {
    crypto::Hasher h(crypto::Hash::Sha1);
    h.Write({salt, kStandardSalt});
    h.Write(crypto::AsBytes(password));
    // A 4-byte counter followed by the 20-byte SHA-1 digest; each round overwrites both in place.
    SecretBytes buffer(24);
    h.FinishInto(buffer.data() + 4);
    for (std::uint32_t i = 0; i < kSpinCount; ++i) {
        Set32(reinterpret_cast<char*>(buffer.data()), i);
        h.Write(crypto::AsBytes(buffer));
        h.FinishInto(buffer.data() + 4);
    }
    const std::uint8_t block[4] = {0, 0, 0, 0};
    h.Write({buffer.data() + 4, 20});
    h.Write(block);
    const SecretBytes final = h.Finish();
    // Stretches the 20-byte hash: it is XORed into the start of 64 bytes of 0x36, then of 0x5C,
    // and the two digests joined give 40 bytes. A 32-byte key takes all 20 bytes of the first and
    // 12 of the second; a 16-byte key uses the first alone.
    SecretBytes x(64);
    SecretBytes key;
    for (const std::uint8_t pad : {std::uint8_t{0x36}, std::uint8_t{0x5C}}) {
        for (std::size_t i = 0; i < 64; ++i) x[i] = static_cast<std::uint8_t>((i < 20 ? final[i] : 0) ^ pad);
        const SecretBytes d = crypto::Digest(crypto::Hash::Sha1, crypto::AsBytes(x));
        key.insert(key.end(), d.begin(), d.end());
    }
    key.resize(keyBytes);
    return key;
}

// The memo holds the finished key, not the bare hash, which is why keyBytes is part of its inputs.
SecretBytes DeriveKey(const std::uint8_t* salt, const SecretBytes& password, std::size_t keyBytes, SpunHashMemo* memo) {
    return Spun(memo, {crypto::Hash::Sha1, {salt, kStandardSalt}, kSpinCount, keyBytes}, password,
                [&] { return SpinKey(salt, password, keyBytes); });
}

const std::uint8_t* At(const StandardInfo& info, std::size_t offset) {
    return reinterpret_cast<const std::uint8_t*>(info.bytes.data() + offset);
}

}  // namespace

std::optional<SecretBytes> UnlockStandard(const StandardInfo& info, const SecretBytes& password, SpunHashMemo* memo) {
    SecretBytes key = DeriveKey(At(info, info.saltAt), password, info.keyBytes, memo);
    crypto::BlockCipher aes(crypto::Cipher::Aes, crypto::Chaining::Ecb, crypto::AsBytes(key));
    SecretBytes verifier(At(info, info.verifierAt), At(info, info.verifierAt) + kStandardVerifier);
    // The 20-byte digest is stored padded to 32 bytes, two whole AES blocks; only the first 20 are
    // compared below.
    SecretBytes hash(At(info, info.verifierHashAt), At(info, info.verifierHashAt) + kStandardVerifierHash);
    aes.Decrypt(verifier.data(), verifier.size());
    aes.Decrypt(hash.data(), hash.size());
    const SecretBytes actual = crypto::Digest(crypto::Hash::Sha1, crypto::AsBytes(verifier));
    // Collects the differences of all 20 bytes before deciding, so the loop's length does not
    // depend on where the first mismatch is.
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < 20; ++i) diff |= static_cast<std::uint8_t>(actual[i] ^ hash[i]);
    if (diff) return std::nullopt;
    return key;
}

StandardRenewal RenewStandard(const StandardInfo& old, const SecretBytes& password, SpunHashMemo* memo) {
    StandardRenewal r;
    // The copy keeps the other header bytes and the offsets; the three fields replaced below have
    // fixed sizes, so nothing moves.
    r.info = old;
    const SecretBytes salt = crypto::RandomSecret(kStandardSalt);
    std::memcpy(r.info.bytes.data() + r.info.saltAt, salt.data(), kStandardSalt);
    r.key = DeriveKey(salt.data(), password, r.info.keyBytes, memo);
    crypto::BlockCipher aes(crypto::Cipher::Aes, crypto::Chaining::Ecb, crypto::AsBytes(r.key));
    SecretBytes verifier = crypto::RandomSecret(kStandardVerifier);
    SecretBytes hash = crypto::Digest(crypto::Hash::Sha1, crypto::AsBytes(verifier));
    // ECB without padding works on whole 16-byte blocks, so the 20-byte digest is filled up with
    // zeros to 32.
    hash.resize(kStandardVerifierHash, 0);
    aes.Encrypt(verifier.data(), verifier.size());
    aes.Encrypt(hash.data(), hash.size());
    std::memcpy(r.info.bytes.data() + r.info.verifierAt, verifier.data(), kStandardVerifier);
    std::memcpy(r.info.bytes.data() + r.info.verifierHashAt, hash.data(), kStandardVerifierHash);
    return r;
}

}  // namespace engine::package_crypto
