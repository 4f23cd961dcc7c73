/*
 * Decodes a UTF-8 password and writes it as UTF-16LE, with a surrogate pair for code points above
 * U+FFFF.
 */
#include "engine/package_crypto/password_bytes.h"

namespace engine::package_crypto {

namespace {

void Put(crypto::SecretBytes& out, std::uint32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

crypto::SecretBytes Utf16Le(const crypto::SecretString& password) {
    crypto::SecretBytes out;
    // Enough for any input: one byte gives at most one unit, and a four-byte sequence gives two.
    out.reserve(password.size() * 2);
    const auto* p = reinterpret_cast<const unsigned char*>(password.data());
    const std::size_t n = password.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // Stands unless a sequence passes the checks below; then one unit is written for this byte
        // and decoding resumes at the next.
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            const std::size_t need = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            if (need && i + need <= n) {
                // Keeps the lead byte's payload bits. For E3 81 82 that is 3, and the loop makes
                // it 0x3042, written as 42 30.
                std::uint32_t v = c & (0xFF >> (need + 1));
                bool ok = true;
                for (std::size_t k = 1; k < need; ++k) {
                    if ((p[i + k] & 0xC0) != 0x80) ok = false;
                    v = (v << 6) | (p[i + k] & 0x3F);
                }
                // Refuses overlong forms: E0 80 80 would decode to 0, below 0x800.
                const std::uint32_t least = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
                if (ok && v >= least && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            Put(out, 0xD800 + ((cp - 0x10000) >> 10));
            Put(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            Put(out, cp);
        }
        i += len;
    }
    return out;
}

}  // namespace engine::package_crypto
