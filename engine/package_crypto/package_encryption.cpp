/*
 * Picks Agile or Standard by the version at the start of the EncryptionInfo stream and hides the
 * difference from callers. Unlock turns a password into a segment cipher and, for Agile, the
 * expected HMAC. Renew returns an object whose cipher encrypts the new package; its Info gives the
 * header, for Agile only after the HMAC over the encrypted stream is known.
 */
#include "engine/package_crypto/package_encryption.h"

#include "engine/package_crypto/agile_key.h"
#include "engine/package_crypto/error.h"
#include "engine/package_crypto/standard_key.h"
#include "engine/little_endian.h"

namespace engine::package_crypto {

namespace {

// Owns the renewed keys and the cipher made from them. Info changes the header it holds, by
// sealing the HMAC value into it before writing it out as text.
class AgileNew : public Renewal {
public:
    explicit AgileNew(AgileRenewal r)
        : r_(std::move(r)),
          cipher_(AgileSegments(r_.info.data.cipher, r_.info.data.chaining, r_.info.data.hash, r_.intermediateKey,
                                r_.info.dataSalt.bytes)) {}
    SegmentCipher& Cipher() override { return *cipher_; }
    std::optional<crypto::Hash> HmacHash() const override { return r_.info.data.hash; }
    const crypto::SecretBytes& HmacKey() const override { return r_.hmacKey; }
    std::string Info(const crypto::SecretBytes& hmacValue) override {
        SealAgile(r_, hmacValue);
        return WriteAgileInfo(r_.info);
    }

private:
    // Must stay declared before `cipher_`, which is built from its fields; members are initialized
    // in this order.
    AgileRenewal r_;
    std::unique_ptr<SegmentCipher> cipher_;
};

// Standard has no HMAC, so HmacHash is empty, HmacKey refers to an empty value and Info ignores
// its argument: the header is complete from the start.
class StandardNew : public Renewal {
public:
    explicit StandardNew(StandardRenewal r) : r_(std::move(r)), cipher_(StandardSegments(r_.key)) {}
    SegmentCipher& Cipher() override { return *cipher_; }
    std::optional<crypto::Hash> HmacHash() const override { return std::nullopt; }
    const crypto::SecretBytes& HmacKey() const override { return none_; }
    std::string Info(const crypto::SecretBytes&) override { return r_.info.bytes; }

private:
    StandardRenewal r_;
    std::unique_ptr<SegmentCipher> cipher_;
    crypto::SecretBytes none_;
};

}  // namespace

PackageEncryption PackageEncryption::Read(std::string stream) {
    if (stream.size() < 8) throw Damaged("暗号化の情報が壊れています（長さ）");
    // Both numbers are read before the stream is moved into a parser. The bytes 04 00 04 00 are
    // version 4.4, which is Agile.
    const std::uint16_t major = Get16(stream.data()), minor = Get16(stream.data() + 2);
    PackageEncryption e;
    if (major == 4 && minor == 4) {
        e.info_ = ReadAgileInfo(std::move(stream));
    } else if ((major == 2 || major == 3 || major == 4) && minor == 2) {
        e.info_ = ReadStandardInfo(std::move(stream));
    } else if ((major == 3 || major == 4) && minor == 3) {
        throw Unsupported("アドインの暗号化プロバイダーによる暗号化（Extensible）です。この暗号化には対応していません");
    } else {
        throw Unsupported("対応していない暗号化の版です（" + std::to_string(major) + "." + std::to_string(minor) + "）");
    }
    return e;
}

std::optional<PackageKey> PackageEncryption::Unlock(const crypto::SecretString& password, SpunHashMemo* memo) const {
    const crypto::SecretBytes utf16 = crypto::PasswordUtf16Le(password);
    PackageKey key;
    if (const auto* agile = std::get_if<AgileInfo>(&info_)) {
        auto intermediate = UnlockAgile(*agile, utf16, memo);
        if (!intermediate) return std::nullopt;
        // Only decrypts the expected HMAC; comparing it with the stream is left to CheckIntegrity.
        AgileIntegrity integrity = ReadIntegrity(*agile, *intermediate);
        key.cipher = AgileSegments(agile->data.cipher, agile->data.chaining, agile->data.hash, *intermediate,
                                   agile->dataSalt.bytes);
        key.hmacHash = agile->data.hash;
        key.hmacKey = std::move(integrity.key);
        key.hmacValue = std::move(integrity.value);
        return key;
    }
    auto aes = UnlockStandard(std::get<StandardInfo>(info_), utf16, memo);
    if (!aes) return std::nullopt;
    // `hmacHash` stays empty here, which makes CheckIntegrity return at once.
    key.cipher = StandardSegments(*aes);
    return key;
}

std::unique_ptr<Renewal> PackageEncryption::Renew(const crypto::SecretString& password, SpunHashMemo* memo) const {
    const crypto::SecretBytes utf16 = crypto::PasswordUtf16Le(password);
    if (const auto* agile = std::get_if<AgileInfo>(&info_)) return std::make_unique<AgileNew>(RenewAgile(*agile, utf16, memo));
    return std::make_unique<StandardNew>(RenewStandard(std::get<StandardInfo>(info_), utf16, memo));
}

}  // namespace engine::package_crypto
