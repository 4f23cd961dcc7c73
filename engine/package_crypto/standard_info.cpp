/*
 * Checks the stream from front to back and records where its salt, verifier and verifier hash lie.
 * Each length is tested before the bytes it covers are read, so the order of the checks matters.
 * The result owns the stream and its offsets index into it, so a caller can overwrite those fields
 * in place.
 */
#include "engine/package_crypto/standard_info.h"

#include "engine/package_crypto/error.h"
#include "engine/little_endian.h"

namespace engine::package_crypto {

namespace {

constexpr std::uint32_t kFlagCryptoApi = 0x04, kFlagExternal = 0x10, kFlagAes = 0x20;
constexpr std::uint32_t kAes128 = 0x660E, kAes192 = 0x660F, kAes256 = 0x6610, kSha1 = 0x8004;

[[noreturn]] void Broken(const std::string& what) {
    throw Damaged("暗号化の情報が壊れています（" + what + "）");
}

}  // namespace

StandardInfo ReadStandardInfo(std::string stream) {
    const char* s = stream.data();
    if (stream.size() < 12) Broken("長さ");
    const std::uint32_t headerSize = Get32(s + 8);
    // At least 32 bytes cover the header reads below, which end at h + 20; the last + 4 covers the
    // salt length read at v.
    if (headerSize < 32 || headerSize > 4096 || stream.size() < 12 + std::size_t{headerSize} + 4) Broken("ヘッダーの長さ");
    const char* h = s + 12;
    const std::uint32_t flags = Get32(h), algorithm = Get32(h + 8), hash = Get32(h + 12), keyBits = Get32(h + 16);
    // Tested before the AES checks so that an external provider gets its own message whatever the
    // other flags say.
    if (flags & kFlagExternal)
        throw Unsupported("アドインの暗号化プロバイダーによる暗号化（Extensible）です。この暗号化には対応していません");
    if (!(flags & kFlagCryptoApi) || !(flags & kFlagAes) || (algorithm != 0 && algorithm != kAes128 &&
                                                            algorithm != kAes192 && algorithm != kAes256))
        throw Unsupported("AES 以外の暗号による Standard 暗号化です。この暗号化には対応していません");
    if (hash != 0 && hash != kSha1) throw Unsupported("SHA-1 以外のハッシュによる Standard 暗号化です。この暗号化には対応していません");
    // An algorithm id of 0 counts as AES-128 and so needs 128 key bits.
    const std::uint32_t expected = algorithm == kAes192 ? 192 : algorithm == kAes256 ? 256 : 128;
    if (keyBits != expected) Broken("鍵の長さ");

    StandardInfo info;
    info.keyBytes = keyBits / 8;
    const std::size_t v = 12 + headerSize;
    if (Get32(s + v) != kStandardSalt) Broken("ソルトの長さ");
    // With headerSize 140, v is 152, the salt is at 156, the verifier at 172 and its hash at 192,
    // so the stream needs at least 224 bytes.
    info.saltAt = v + 4;
    info.verifierAt = info.saltAt + kStandardSalt;
    const std::size_t hashSizeAt = info.verifierAt + kStandardVerifier;
    if (stream.size() < hashSizeAt + 4 + kStandardVerifierHash) Broken("検証子の長さ");
    if (Get32(s + hashSizeAt) != 20) Broken("検証子のハッシュの長さ");
    info.verifierHashAt = hashSizeAt + 4;
    // Moved only now, since s and h point into `stream`.
    info.bytes = std::move(stream);
    return info;
}

}  // namespace engine::package_crypto
