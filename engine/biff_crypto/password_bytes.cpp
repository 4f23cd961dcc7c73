#include "engine/biff_crypto/password_bytes.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/biff_crypto/error.h"
#include "settings/text_encoding.h"

namespace engine::biff_crypto {

namespace {

constexpr std::size_t kMaxUnits = 255;
constexpr std::size_t kMaxXorBytes = 15;

// UTF-8 to UTF-16 code units; invalid bytes become U+FFFD.
std::vector<char16_t, crypto::WipingAllocator<char16_t>> Units(const crypto::SecretString& text) {
    std::vector<char16_t, crypto::WipingAllocator<char16_t>> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            c = 0xFFFD;
            n = 1;
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += n;
    }
    return out;
}

// Windows-1252 at 0x80-0x9F; elsewhere it equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// What the code page cannot hold becomes '?', as Windows converts it.
std::uint8_t Cp1252(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<std::uint8_t>(unit);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == unit && unit != 0xFFFD) return static_cast<std::uint8_t>(0x80 + i);
    return '?';
}

void AddCandidate(std::vector<crypto::SecretBytes>& out, crypto::SecretBytes bytes) {
    if (bytes.size() > kMaxXorBytes) bytes.resize(kMaxXorBytes);
    if (bytes.empty() || std::find(out.begin(), out.end(), bytes) != out.end()) return;
    out.push_back(std::move(bytes));
}

}  // namespace

crypto::SecretBytes PasswordUtf16(const crypto::SecretString& password) {
    const auto units = Units(password);
    if (units.size() > kMaxUnits) throw Unsupported("パスワードが長すぎます（255 文字まで）");
    crypto::SecretBytes out;
    out.reserve(units.size() * 2);
    for (const char16_t u : units) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::vector<crypto::SecretBytes> XorPasswordCandidates(const crypto::SecretString& password) {
    std::vector<crypto::SecretBytes> out;
    const auto units = Units(password);
    crypto::SecretBytes low, western;
    for (const char16_t u : units) {
        low.push_back(static_cast<std::uint8_t>((u & 0xFF) ? (u & 0xFF) : (u >> 8)));
        western.push_back(Cp1252(u));
    }
    AddCandidate(out, std::move(low));
    // Converted straight into wiped memory: never as much as the UTF-8.
    crypto::SecretBytes japanese(password.size());
    if (const std::optional<std::size_t> n = settings::EncodeCp932Into(
            std::string_view(password), reinterpret_cast<char*>(japanese.data()), japanese.size())) {
        japanese.resize(*n);
        AddCandidate(out, std::move(japanese));
    }
    AddCandidate(out, std::move(western));
    return out;
}

}  // namespace engine::biff_crypto
