/*
 * Gives random access to the plaintext of an encrypted stream and checks the stream's HMAC. The
 * stream starts with an 8-byte plaintext size, and the segments follow it. ReadAt splits a request
 * at segment borders and copies from the one segment that Load keeps decrypted. CheckIntegrity is
 * separate: the reader does not call it.
 */
#include "engine/package_crypto/decrypting_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/package_crypto/error.h"
#include "engine/little_endian.h"

namespace engine::package_crypto {

namespace {

constexpr std::size_t kSizeField = 8;

std::uint64_t RoundUp(std::uint64_t n, std::size_t block) { return (n + block - 1) / block * block; }

}  // namespace

DecryptingReader::DecryptingReader(std::shared_ptr<Ciphertext> stream, std::unique_ptr<SegmentCipher> cipher)
    : stream_(std::move(stream)), cipher_(std::move(cipher)), segment_(kSegmentBytes) {
    if (stream_->Size() < kSizeField) throw Damaged("暗号化されたデータが途中で切れています");
    char field[kSizeField];
    stream_->ReadAt(0, field, kSizeField);
    size_ = Get64(field);
    // The first test also keeps RoundUp from overflowing on a huge declared size. The second asks
    // for the padding too: 100 bytes with a 16-byte block need 112.
    if (size_ > stream_->Size() - kSizeField || RoundUp(size_, cipher_->BlockBytes()) > stream_->Size() - kSizeField)
        throw Damaged("暗号化されたデータが途中で切れています");
}

void DecryptingReader::Load(std::uint64_t segment) {
    if (loaded_ == segment) return;
    // Marks the buffer as holding no segment while it is overwritten, so that a read or decryption
    // that throws cannot leave mixed bytes taken for a loaded segment.
    loaded_ = ~std::uint64_t{0};
    const std::uint64_t start = segment * kSegmentBytes;
    // With a size of 5000, segment 1 starts at 4096 and has 904 plain bytes; a 16-byte block makes
    // that 912 to read, from stream offset 4104.
    const std::size_t plain = static_cast<std::size_t>(std::min<std::uint64_t>(kSegmentBytes, size_ - start));
    const std::size_t n = static_cast<std::size_t>(RoundUp(plain, cipher_->BlockBytes()));
    stream_->ReadAt(kSizeField + start, segment_.data(), n);
    cipher_->Decrypt(segment, segment_.data(), n);
    loaded_ = segment;
}

void DecryptingReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    // Compared by subtraction, since offset + n could wrap around.
    if (offset > size_ || n > size_ - offset) throw Damaged("暗号化されたデータが途中で切れています");
    auto* out = static_cast<char*>(buffer);
    while (n > 0) {
        const std::uint64_t segment = offset / kSegmentBytes;
        Load(segment);
        const std::size_t at = static_cast<std::size_t>(offset % kSegmentBytes);
        // Ten bytes at offset 4090 come as 6 from segment 0 and 4 from segment 1.
        const std::size_t k = std::min(n, kSegmentBytes - at);
        std::memcpy(out, segment_.data() + at, k);
        out += k;
        offset += k;
        n -= k;
    }
}

void CheckIntegrity(Ciphertext& stream, const PackageKey& key) {
    if (!key.hmacHash) return;
    crypto::Hmac hmac(*key.hmacHash, crypto::AsBytes(key.hmacKey));
    std::vector<std::uint8_t> buffer(64 * 1024);
    const std::uint64_t size = stream.Size();
    // Starts at 0, so the size field is covered by the HMAC as well.
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - at));
        stream.ReadAt(at, buffer.data(), k);
        hmac.Write({buffer.data(), k});
        at += k;
    }
    const crypto::SecretBytes actual = hmac.Finish();
    std::uint8_t diff = actual.size() == key.hmacValue.size() ? 0 : 1;
    for (std::size_t i = 0; i < actual.size() && i < key.hmacValue.size(); ++i)
        diff |= static_cast<std::uint8_t>(actual[i] ^ key.hmacValue[i]);
    if (diff) throw Damaged("暗号化されたデータが壊れています（完全性の検証に失敗しました）");
}

}  // namespace engine::package_crypto
