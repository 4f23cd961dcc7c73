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

// Windows-1252 at 0x80-0x9F; elsewhere it equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// What the code page cannot hold becomes '?', as Windows converts it.
std::uint8_t Cp1252(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<std::uint8_t>(unit);
    // U+20AC sits at index 0 and gives 0x80. 0xFFFD marks bytes with no character, so it must not
    // match, or U+FFFD itself would become 0x81.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == unit && unit != 0xFFFD) return static_cast<std::uint8_t>(0x80 + i);
    return '?';
}

void AddCandidate(std::vector<crypto::SecretBytes>& out, crypto::SecretBytes bytes) {
    // Cut before comparing, so that two forms differing only after byte 15 count as one.
    if (bytes.size() > kMaxXorBytes) bytes.resize(kMaxXorBytes);
    if (bytes.empty() || std::find(out.begin(), out.end(), bytes) != out.end()) return;
    out.push_back(std::move(bytes));
}

}  // namespace

crypto::SecretBytes PasswordUtf16(const crypto::SecretString& password) {
    crypto::SecretBytes out = crypto::PasswordUtf16Le(password);
    // The limit counts code units: a character outside the BMP takes two of the 255.
    if (out.size() / 2 > kMaxUnits) throw Unsupported("パスワードが長すぎます（255 文字まで）");
    return out;
}

std::vector<crypto::SecretBytes> XorPasswordCandidates(const crypto::SecretString& password) {
    std::vector<crypto::SecretBytes> out;
    const crypto::SecretBytes utf16 = crypto::PasswordUtf16Le(password);
    crypto::SecretBytes low, western;
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
        const std::uint8_t lowByte = utf16[i], highByte = utf16[i + 1];
        // U+65E5 gives E5; U+3000, whose low byte is 0, gives 30.
        low.push_back(lowByte ? lowByte : highByte);
        western.push_back(Cp1252(static_cast<char16_t>(lowByte | highByte << 8)));
    }
    AddCandidate(out, std::move(low));
    // Converted straight into wiped memory: never as much as the UTF-8.
    crypto::SecretBytes japanese(password.size());
    // A password that code page 932 cannot hold just loses this candidate.
    if (const std::optional<std::size_t> n = settings::EncodeCp932Into(
            std::string_view(password), reinterpret_cast<char*>(japanese.data()), japanese.size())) {
        japanese.resize(*n);
        AddCandidate(out, std::move(japanese));
    }
    AddCandidate(out, std::move(western));
    return out;
}

}  // namespace engine::biff_crypto
