/*
 * Parses in one pass with a shared index: blanks, sign, prefix, then digits up to the end of the
 * text. A bad character or a missing digit ends the parse with nullopt, which StrToInt turns into
 * an exception.
 */
#include "platform/str_to_int.h"

#include <string>

#include "platform/error.h"

namespace platform {

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> TryStrToInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    std::size_t prefix = 0;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) prefix = 1;
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) prefix = 2;

    if (prefix) {
        i += prefix;
        const std::size_t digits = s.size() - i;
        // Eight digits fill 32 bits, so the shifts below lose none.
        if (digits == 0 || digits > 8) return std::nullopt;
        std::uint32_t value = 0;
        for (; i < s.size(); ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0) return std::nullopt;
            value = value << 4 | static_cast<std::uint32_t>(d);
        }
        // Unsigned negation wraps without overflow: "-$1" becomes 0xFFFFFFFF, returned as -1.
        if (negative) value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    if (i == s.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
        // The limit is one above INT32_MAX so that "-2147483648" passes; testing at each digit
        // also keeps the 64-bit value from overflowing.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    // Rejects 2147483648 without a minus sign.
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(std::string_view text) {
    if (auto v = TryStrToInt(text)) return *v;
    throw Error("'" + std::string(text) + "' は整数ではありません");
}

}  // namespace platform
