#pragma once
// XLWideString and XLNullableWideString of [MS-XLSB]: a
// 4-byte count of UTF-16 code units, then the units.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::xlsb {

// Reads the string at `at` (advanced past it) as UTF-8; nullopt for the
// null string 0xFFFFFFFF where `nullable`. Raises xlsb::Error when the
// count runs past the payload.
std::optional<std::string> ReadWideString(std::string_view payload, std::size_t& at, bool nullable);

}  // namespace engine::xlsb
