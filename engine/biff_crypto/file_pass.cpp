/*
 * Decides from a FILEPASS payload how an .xls is encrypted, tests a password against it and builds
 * the matching cipher. The constructor checks lengths and records kind, salt offset and key size;
 * Open and Renew index the body by these without checking again. XOR derives a key and verifier
 * from the password bytes and compares them with the stored pair. Both RC4 kinds derive a secret
 * from password and salt, then work on the verifier and its hash: Open decrypts and compares them,
 * Renew makes and encrypts new ones.
 */
#include "engine/biff_crypto/file_pass.h"

#include <algorithm>
#include <cstring>

#include "engine/biff_crypto/error.h"
#include "engine/biff_crypto/password_bytes.h"
#include "engine/crypto/crypto.h"
#include "engine/little_endian.h"

namespace engine::biff_crypto {

namespace {

constexpr std::size_t kSaltSize = 16;
constexpr std::uint32_t kAlgRc4 = 0x6801, kAlgSha1 = 0x8004;
constexpr std::uint32_t kFlagCryptoApi = 0x04;

// Does no bounds check: the offsets used are valid because the constructor accepted only exact
// body lengths for the RC4 kinds.
const std::uint8_t* Ptr(const std::string& s, std::size_t at) { return reinterpret_cast<const std::uint8_t*>(s.data() + at); }

// XOR obfuscation's verifier of the password bytes.
std::uint16_t XorVerifier(const crypto::SecretBytes& pw) {
    std::uint16_t v = 0;
    // Rotates a 15-bit value left by one, bit 14 coming round to bit 0, then mixes in the byte.
    // Bytes go in from last to first and the length last. For the single byte 0x61: v is 0x61,
    // then 0xC2 ^ 0x01 = 0xC3, and the result is 0xC3 ^ 0xCE4B = 0xCE88.
    auto step = [&v](std::uint8_t b) { v = static_cast<std::uint16_t>((((v >> 14) & 1) | ((v << 1) & 0x7FFF)) ^ b); };
    for (std::size_t i = pw.size(); i-- > 0;) step(pw[i]);
    step(static_cast<std::uint8_t>(pw.size()));
    return v ^ 0xCE4B;
}

constexpr std::uint16_t kInitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                            0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
// Fifteen rows of seven entries, one row per possible byte position and one entry per bit 0-6.
constexpr std::uint16_t kXorMatrix[105] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
    0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
    0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
    0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
    0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
    0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
    0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4,
};

// Needs 1 to 15 bytes: the length selects the initial code, and rows are counted back from the end
// so that the last byte always takes row 14. For the single byte 0x61 (bits 0, 5 and 6): 0xE1F0 ^
// 0x1021 ^ 0x2462 ^ 0x48C4 = 0x9D77.
std::uint16_t XorKey(const crypto::SecretBytes& pw) {
    std::uint16_t key = kInitialCode[pw.size() - 1];
    // Byte k uses row 15 - length + k of the matrix, one entry per set bit 0-6.
    for (std::size_t k = 0; k < pw.size(); ++k) {
        const std::size_t row = 15 - pw.size() + k;
        for (int bit = 0; bit < 7; ++bit)
            if (pw[k] & (1 << bit)) key ^= kXorMatrix[row * 7 + bit];
    }
    return key;
}

void XorArray(const crypto::SecretBytes& pw, std::uint16_t key, std::uint8_t (&out)[16]) {
    static constexpr std::uint8_t kPad[15] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                                              0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};
    for (std::size_t j = 0; j < 16; ++j) {
        // The padding starts from its first byte wherever the password ends, so a one-byte
        // password is followed by 0xBB.
        const std::uint8_t b = j < pw.size() ? pw[j] : kPad[j - pw.size()];
        // Even positions take the key's low byte, odd ones its high byte. With key 0x9D77, 0x61 at
        // position 0 becomes 0x16, which rotated left by 2 is 0x58.
        const auto x = static_cast<std::uint8_t>(b ^ (j % 2 ? key >> 8 : key & 0xFF));
        out[j] = static_cast<std::uint8_t>((x << 2) | (x >> 6));  // Excel rotates by 2
    }
}

// RC4 1.1's secret: 5 bytes of MD5 over (5 bytes of MD5(password) + salt) x 16.
crypto::SecretBytes Rc4Secret(const crypto::SecretBytes& password, const std::uint8_t* salt) {
    const crypto::SecretBytes h0 = crypto::Digest(crypto::Hash::Md5, crypto::AsBytes(password));
    crypto::Hasher hasher(crypto::Hash::Md5);
    for (int i = 0; i < 16; ++i) {
        hasher.Write({h0.data(), 5});
        hasher.Write({salt, kSaltSize});
    }
    crypto::SecretBytes h1 = hasher.Finish();
    // Only 40 bits of the digest survive, whatever the password's length.
    h1.resize(5);
    return h1;
}

// Here the salt goes before the password, and the whole digest is kept.
crypto::SecretBytes CryptoApiSecret(const crypto::SecretBytes& password, const std::uint8_t* salt) {
    return crypto::Digest(crypto::Hash::Sha1, {salt, kSaltSize}, crypto::AsBytes(password));
}

// RC4 1.1 and CryptoAPI's cipher of `password` under `salt`.
std::unique_ptr<Rc4Cipher> Rc4Of(Kind kind, const crypto::SecretString& password, const std::uint8_t* salt,
                                 std::size_t keyBytes) {
    const crypto::SecretBytes utf16 = PasswordUtf16(password);
    if (kind == Kind::Rc4) return std::make_unique<Rc4Cipher>(Rc4Cipher::Derivation::Md5, Rc4Secret(utf16, salt), keyBytes);
    return std::make_unique<Rc4Cipher>(Rc4Cipher::Derivation::CryptoApi, CryptoApiSecret(utf16, salt), keyBytes);
}

}  // namespace

FilePass::FilePass(std::string body, bool biff5) : body_(std::move(body)) {
    if (biff5) {
        // A BIFF5 body has no type field, just key and verifier; BIFF8 puts two bytes of type
        // before them. Open therefore reads both from the end of the body.
        if (body_.size() != 4) throw Damaged("FILEPASS レコードの長さが不正です");
        kind_ = Kind::Xor;
        return;
    }
    if (body_.size() < 2) throw Damaged("FILEPASS レコードの長さが不正です");
    const std::uint16_t type = Get16(body_, 0);
    if (type == 0) {
        if (body_.size() != 6) throw Damaged("FILEPASS レコードの長さが不正です");
        kind_ = Kind::Xor;
        return;
    }
    if (type != 1) throw Unsupported("この方式で暗号化されたブックには対応していません（FILEPASS の種類が不明です）");
    if (body_.size() < 6) throw Damaged("FILEPASS レコードの長さが不正です");
    const std::uint16_t major = Get16(body_, 2), minor = Get16(body_, 4);
    if (major == 1 && minor == 1) {
        if (body_.size() != 6 + 3 * kSaltSize) throw Damaged("FILEPASS レコードの長さが不正です");
        kind_ = Kind::Rc4;
        saltAt_ = 6;
        return;
    }
    if (minor != 2 || major < 2 || major > 4)
        throw Unsupported("この方式で暗号化されたブックには対応していません（FILEPASS の版が不明です）");
    // Flags (4), header size (4), header, verifier (SaltSize 4, salt 16,
    // verifier 16, hash size 4, hash 20).
    if (body_.size() < 14) throw Damaged("FILEPASS レコードの長さが不正です");
    const std::uint32_t headerSize = Get32(body_, 10);
    // The comparison with the body size comes before the subtraction, which is unsigned and would
    // wrap. The exact total keeps every later read inside the body: a 32-byte header needs 106
    // bytes, with the salt at 50, the verifier at 66 and its hash at 86.
    if (headerSize < 32 || headerSize > body_.size() || body_.size() - headerSize != 14 + 60)
        throw Damaged("FILEPASS レコードの暗号化ヘッダーの長さが不正です");
    const std::size_t h = 14;
    const std::uint32_t flags = Get32(body_, h), algId = Get32(body_, h + 8), algHash = Get32(body_, h + 12);
    std::uint32_t keyBits = Get32(body_, h + 16);
    // An algorithm id of 0 is accepted as standing for RC4 or SHA-1.
    if (!(flags & kFlagCryptoApi) || (algId != kAlgRc4 && algId != 0) || (algHash != kAlgSha1 && algHash != 0))
        throw Unsupported("この方式で暗号化されたブックには対応していません（RC4 CryptoAPI 以外の暗号です）");
    // A stored size of 0 means 40 bits, so a 5-byte key.
    if (keyBits == 0) keyBits = 40;
    if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)
        throw Damaged("FILEPASS レコードの鍵の長さが不正です");
    const std::size_t v = h + headerSize;
    if (Get32(body_, v) != kSaltSize || Get32(body_, v + 36) != 20) throw Damaged("FILEPASS レコードの検証子が不正です");
    kind_ = Kind::CryptoApi;
    keyBytes_ = keyBits / 8;
    saltAt_ = v + 4;
}

std::unique_ptr<RecordCipher> FilePass::Open(const crypto::SecretString& password) const {
    if (kind_ == Kind::Xor) {
        const std::size_t at = body_.size() - 4;
        const std::uint16_t key = Get16(body_, at), verifier = Get16(body_, at + 2);
        // One password can have several byte forms; the first that matches both key and verifier
        // gives the cipher.
        for (const crypto::SecretBytes& bytes : XorPasswordCandidates(password)) {
            if (XorKey(bytes) != key || XorVerifier(bytes) != verifier) continue;
            std::uint8_t array[16];
            XorArray(bytes, key, array);
            auto cipher = std::make_unique<XorCipher>(array);
            // The array derives from the password, and leaving the scope would not clear it from
            // the stack.
            crypto::Wipe(array, sizeof array);
            return cipher;
        }
        return nullptr;
    }
    auto cipher = Rc4Of(kind_, password, Ptr(body_, saltAt_), keyBytes_);
    const bool md5 = kind_ == Kind::Rc4;
    // Verifier and its hash are one RC4 stream under block 0's key.
    const std::size_t hashSize = md5 ? 16 : 20;
    // CryptoAPI has a 4-byte hash size between verifier and hash. It is not encrypted, so it is
    // left out of the buffer; otherwise the hash would be decrypted with the wrong part of the key
    // stream.
    const std::size_t hashAt = md5 ? saltAt_ + 32 : saltAt_ + 36;
    crypto::SecretBytes both(Ptr(body_, saltAt_ + 16), Ptr(body_, saltAt_ + 32));
    both.insert(both.end(), Ptr(body_, hashAt), Ptr(body_, hashAt + hashSize));
    cipher->ApplyFromStart(0, both.data(), both.size());
    const crypto::SecretBytes digest = crypto::Digest(md5 ? crypto::Hash::Md5 : crypto::Hash::Sha1, {both.data(), 16});
    // A wrong password still yields a cipher, but its decrypted verifier does not hash to the
    // decrypted hash.
    if (!std::equal(digest.begin(), digest.end(), both.begin() + 16)) return nullptr;
    return cipher;
}

FilePass::Renewed FilePass::Renew(const crypto::SecretString& password) const {
    if (kind_ == Kind::Xor) {
        // Goes through Open so that a password that does not fit is refused; the RC4 kinds below
        // make no such test and rely on the caller.
        auto cipher = Open(password);
        if (!cipher) throw Damaged("パスワードが FILEPASS レコードに合いません");
        return {body_, std::move(cipher)};
    }
    std::string body = body_;
    std::uint8_t salt[kSaltSize];
    crypto::RandomBytes(salt, kSaltSize);
    std::memcpy(body.data() + saltAt_, salt, kSaltSize);
    // Keyed with the new salt, so this cipher belongs with the returned body only: a stream
    // encrypted with it cannot be read under the old FILEPASS.
    auto cipher = Rc4Of(kind_, password, salt, keyBytes_);
    const bool md5 = kind_ == Kind::Rc4;
    crypto::SecretBytes both = crypto::RandomSecret(16);
    const crypto::SecretBytes digest = crypto::Digest(md5 ? crypto::Hash::Md5 : crypto::Hash::Sha1, crypto::AsBytes(both));
    both.insert(both.end(), digest.begin(), digest.end());
    // RC4 is its own inverse, so the call that decrypts in Open encrypts here.
    cipher->ApplyFromStart(0, both.data(), both.size());
    std::memcpy(body.data() + saltAt_ + 16, both.data(), 16);
    // Overwrites in place, leaving CryptoAPI's hash size field and the body's length as they were.
    std::memcpy(body.data() + (md5 ? saltAt_ + 32 : saltAt_ + 36), both.data() + 16, digest.size());
    return {std::move(body), std::move(cipher)};
}

}  // namespace engine::biff_crypto
