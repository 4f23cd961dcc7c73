/*
 * Wipes memory and turns a UTF-8 password into UTF-16LE bytes, built in a buffer that is itself
 * wiped when freed.
 */
#include "engine/crypto/secret.h"

#include <optional>

#include "platform/text.h"

namespace engine::crypto {

void Wipe(void* data, std::size_t n) noexcept {
    // Writes through a volatile pointer are kept even when the memory is
    // freed right after.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (n--) *p++ = 0;
}

SecretBytes PasswordUtf16Le(const SecretString& password) {
    const std::string_view text(password.data(), password.size());
    SecretBytes out;
    // Enough for any input: no UTF-8 byte yields more than one two-byte unit.
    out.reserve(text.size() * 2);
    const auto put = [&out](char32_t unit) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<platform::Utf8Char> c = platform::DecodeUtf8At(text, i);
        const char32_t value = c ? c->value : U'\uFFFD';
        i += c ? c->length : 1;
        // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D and DE00,
        // stored as 3D D8 00 DE.
        if (value >= 0x10000) {
            put(0xD800 + ((value - 0x10000) >> 10));
            put(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            put(value);
        }
    }
    return out;
}

}  // namespace engine::crypto
