#pragma once
// The text of the view elements: numbers as Excel writes them, read with
// every value treated as hostile (any length, any sign, any junk).
#include <optional>
#include <string>
#include <string_view>

namespace engine::spreadsheetml {

// An integer between surrounding blanks, saturated to +-10^15; nullopt for
// anything else (entities, markup, fractions, junk).
std::optional<long long> ParseInteger(std::string_view text);
// `value` limited to lo..hi; `fallback` when there is none.
int ClampedInteger(std::string_view text, int lo, int hi, int fallback);

std::optional<double> ParseNumber(std::string_view text);
// Integers without a fraction ("2"), others as short as they round-trip.
std::string FormatNumber(double value);

// The text between blanks.
std::string_view Trimmed(std::string_view text);

}  // namespace engine::spreadsheetml
