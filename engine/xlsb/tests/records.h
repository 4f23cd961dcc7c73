#pragma once
// Small record streams for the tests, written as Excel lays them out.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/xlsb/record.h"

namespace engine::xlsb::records {

// Bytes from hex digits; spaces are ignored.
std::string Hex(std::string_view digits);
std::string ToHex(std::string_view bytes);

std::string Rec(std::uint32_t type, std::string_view hexPayload = "");

// Payloads.
std::string SheetViewPayload(std::uint16_t flags, std::uint32_t xlView, std::uint32_t rwTop, std::uint32_t colLeft,
                             std::uint16_t scale, std::uint16_t scaleNormal, std::uint32_t window);
std::string PanePayload(double x, double y, std::uint32_t rwTop, std::uint32_t colLeft, std::uint32_t pnn,
                        std::uint8_t flags);
std::string SelPayload(std::uint32_t pnn, std::uint32_t row, std::uint32_t col, std::uint32_t count);

}  // namespace engine::xlsb::records
