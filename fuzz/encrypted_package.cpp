// The codec of encrypted packages: an EncryptionInfo stream of any kind read
// with its limits, a password tried on it, and the EncryptedPackage stream
// read through the decrypting reader and its integrity check. The input is
// LE32(length of EncryptionInfo), that stream, then the package stream.
// Where a header reads, a new one written for the same password must read
// again and open with it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/little_endian.h"
#include "engine/package_crypto/decrypting_reader.h"
#include "engine/package_crypto/package_encryption.h"
#include "platform/error.h"

namespace {

using namespace engine;

class Bytes : public package_crypto::Ciphertext {
public:
    explicit Bytes(std::string data) : data_(std::move(data)) {}
    std::uint64_t Size() const override { return data_.size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        if (offset > data_.size() || n > data_.size() - offset) throw platform::Error("out of range");
        std::memcpy(buffer, data_.data() + offset, n);
    }

private:
    std::string data_;
};

// Password hashing costs spinCount rounds: the target tries small counts only.
bool CheapToTry(const std::string& info) {
    const auto at = info.find("spinCount=\"");
    if (at == std::string::npos) return true;
    const std::string count = info.substr(at + 11, 8);
    return std::atol(count.c_str()) <= 1000;
}

void ReadThrough(std::shared_ptr<Bytes> package, std::unique_ptr<package_crypto::SegmentCipher> cipher) {
    package_crypto::DecryptingReader reader(std::move(package), std::move(cipher));
    std::string buffer(5000, '\0');
    std::size_t step = 1;
    for (std::uint64_t at = 0; at < reader.Size();) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(step, reader.Size() - at));
        reader.ReadAt(at, buffer.data(), n);
        at += n;
        step = step * 3 % 4999 + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t infoSize = engine::Get32(reinterpret_cast<const char*>(data));
    if (infoSize > size - 4) return 0;
    const std::string info(reinterpret_cast<const char*>(data) + 4, infoSize);
    auto package = std::make_shared<Bytes>(std::string(reinterpret_cast<const char*>(data) + 4 + infoSize,
                                                       size - 4 - infoSize));
    const crypto::SecretString password = crypto::ToSecret("VelvetSweatshop");
    try {
        // The reader over any bytes, with a key of its own.
        const crypto::SecretBytes key(32, 0x5A), salt(16, 0x11);
        ReadThrough(package, package_crypto::AgileSegments(crypto::Cipher::Aes, crypto::Chaining::Cbc,
                                                       crypto::Hash::Sha512, key, salt));
    } catch (const platform::Error&) {
    }
    try {
        const auto e = package_crypto::PackageEncryption::Read(info);
        if (!CheapToTry(info)) return 0;
        if (auto key = e.Unlock(password)) {
            try {
                package_crypto::CheckIntegrity(*package, *key);
                ReadThrough(package, std::move(key->cipher));
            } catch (const platform::Error&) {
            }
        }
        const auto renewal = e.Renew(password);
        const std::string written = renewal->Info(crypto::SecretBytes(64, 0x42));
        if (!package_crypto::PackageEncryption::Read(written).Unlock(password)) std::abort();
    } catch (const platform::Error&) {
    }
    return 0;
}
