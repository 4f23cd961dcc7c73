/*
 * Collects plaintext in one segment buffer, encrypts it there and hands it to `out_` in order.
 * Finish must come last, because its padding may only end the stream.
 */
#include "engine/package_crypto/encrypting_writer.h"

#include <algorithm>
#include <cstring>

namespace engine::package_crypto {

EncryptingWriter::EncryptingWriter(SegmentCipher& cipher, Out out)
    : cipher_(cipher), out_(std::move(out)), segment_(kSegmentBytes) {}

void EncryptingWriter::Write(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Counts plaintext without padding.
    written_ += n;
    while (n > 0) {
        const std::size_t k = std::min(n, kSegmentBytes - held_);
        std::memcpy(segment_.data() + held_, p, k);
        held_ += k;
        p += k;
        n -= k;
        if (held_ == kSegmentBytes) Flush();
    }
}

void EncryptingWriter::Flush() {
    const std::size_t block = cipher_.BlockBytes();
    // 100 bytes held with a 16-byte block become 112, the last 12 of them zeros.
    const std::size_t n = (held_ + block - 1) / block * block;
    std::fill(segment_.begin() + static_cast<std::ptrdiff_t>(held_), segment_.begin() + static_cast<std::ptrdiff_t>(n), 0);
    cipher_.Encrypt(next_++, segment_.data(), n);
    out_(segment_.data(), n);
    held_ = 0;
}

void EncryptingWriter::Finish() {
    // Nothing is left when the length is a multiple of 4096, so no empty segment is sent.
    if (held_ > 0) Flush();
}

}  // namespace engine::package_crypto
