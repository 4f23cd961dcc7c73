#include "engine/crypto/secret.h"

namespace engine::crypto {

void Wipe(void* data, std::size_t n) noexcept {
    // Writes through a volatile pointer are kept even when the memory is
    // freed right after.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (n--) *p++ = 0;
}

}  // namespace engine::crypto
