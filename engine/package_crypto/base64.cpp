/*
 * Turns bytes into base64 and back, working on groups of 24 bits: three bytes on one side, four
 * characters on the other. The decoder is strict about padding but passes over whitespace, and
 * empty text gives an empty value, not nullopt.
 */
#include "engine/package_crypto/base64.h"

namespace engine::package_crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64(const std::uint8_t* data, std::size_t n) {
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    for (std::size_t i = 0; i < n; i += 3) {
        // Bytes past the end count as zero and are not read. The two bytes 4D 61 give "TWE=":
        // three characters carry their 16 bits, and the fourth is padding.
        const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (i + 1 < n ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (i + 2 < n ? std::uint32_t{data[i + 2]} : 0);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back(i + 2 < n ? kAlphabet[v & 63] : '=');
    }
    return out;
}

std::optional<crypto::SecretBytes> FromBase64(std::string_view text) {
    crypto::SecretBytes out;
    std::uint32_t bits = 0;
    int have = 0, padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = ValueOf(c);
        if (v < 0 || padding) return std::nullopt;  // nothing after the padding
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++have == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            have = 0;
        }
    }
    // A single left-over character holds 6 bits, too few for a byte. Otherwise characters and
    // padding must fill a group of four: "TWE=" passes, "TWE" and "TWE==" do not.
    if (have == 1 || padding > 2 || (have == 0 && padding) || (have && have + padding != 4)) return std::nullopt;
    // Two characters hold 12 bits, of which the low 4 are filler: "TQ==" gives 1232, and 1232 >> 4
    // is 0x4D. Three hold 18 bits, with 2 of filler.
    if (have == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (have == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

}  // namespace engine::package_crypto
