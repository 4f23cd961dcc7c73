/*
 * Converts between the text of view elements and numbers without throwing on malformed text. The
 * parsers trim blanks first, then demand that the rest be a number to its last character, and
 * report failure as nullopt. ClampedInteger builds on ParseInteger to give callers a value within
 * their limits.
 */
#include "engine/spreadsheetml/values.h"

#include <charconv>
#include <cmath>

namespace engine::spreadsheetml {

namespace {

// Small enough that one more digit can't overflow: the largest value still extended is just below
// 10^15, and ten times that fits a long long.
constexpr long long kSaturation = 1'000'000'000'000'000LL;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// The result points into the caller's text and is valid only as long as that is.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Blank text and a sign on its own end here.
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        // Digits are still checked after saturation, so a long number ending in junk is refused,
        // not saturated.
        if (c < '0' || c > '9') return std::nullopt;
        if (value < kSaturation) value = value * 10 + (c - '0');
    }
    if (value > kSaturation) value = kSaturation;
    return negative ? -value : value;
}

int ClampedInteger(std::string_view text, int lo, int hi, int fallback) {
    const auto value = ParseInteger(text);
    if (!value) return fallback;
    if (*value < lo) return lo;
    if (*value > hi) return hi;
    // The limits were compared as long long, so the value fits an int by now.
    return static_cast<int>(*value);
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars takes a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "85x" is caught by the end check;
    // it also accepts "inf" and "nan", which isfinite refuses.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatNumber(double value) {
    // Below 10^15 the cast to long long fits, so 2.0 gives "2"; 1500.5 goes on to to_chars.
    if (std::abs(value) < 1e15 && value == std::floor(value)) return std::to_string(static_cast<long long>(value));
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace engine::spreadsheetml
