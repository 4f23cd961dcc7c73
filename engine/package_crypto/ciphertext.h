#pragma once
// The EncryptedPackage stream as the codec reads it: random access to its
// bytes, wherever they are held (a stream of a compound file).
#include <cstddef>
#include <cstdint>

namespace engine::package_crypto {

class Ciphertext {
public:
    virtual ~Ciphertext() = default;
    virtual std::uint64_t Size() const = 0;
    // Exactly n bytes at offset, inside Size(); raises platform::Error.
    virtual void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
};

}  // namespace engine::package_crypto
