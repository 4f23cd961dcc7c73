/*
 * Names the type numbers that the parsing and editing code compares and writes. They are the
 * decoded values, after ReadHeader has joined the 7-bit groups: 0x81 lies in the file as the bytes
 * 0x81 0x01.
 */
#pragma once
// The record types the engine reads or writes, as [MS-XLSB] numbers them.
#include <cstdint>

namespace engine::xlsb::rt {

inline constexpr std::uint32_t kBeginSheet = 0x81;
inline constexpr std::uint32_t kEndSheet = 0x82;
inline constexpr std::uint32_t kBeginBook = 0x83;
inline constexpr std::uint32_t kBeginWsViews = 0x85;
inline constexpr std::uint32_t kEndWsViews = 0x86;
inline constexpr std::uint32_t kBeginBookViews = 0x87;
inline constexpr std::uint32_t kEndBookViews = 0x88;
inline constexpr std::uint32_t kBeginWsView = 0x89;
inline constexpr std::uint32_t kEndWsView = 0x8A;
// This set mirrors the Ws one for chart views; which of the two opens a views block decides how
// its payloads are decoded.
inline constexpr std::uint32_t kBeginCsViews = 0x8B;
inline constexpr std::uint32_t kEndCsViews = 0x8C;
inline constexpr std::uint32_t kBeginCsView = 0x8D;
inline constexpr std::uint32_t kEndCsView = 0x8E;
inline constexpr std::uint32_t kBeginBundleShs = 0x8F;
inline constexpr std::uint32_t kEndBundleShs = 0x90;
inline constexpr std::uint32_t kWsProp = 0x93;
inline constexpr std::uint32_t kWsDim = 0x94;
inline constexpr std::uint32_t kPane = 0x97;
inline constexpr std::uint32_t kSel = 0x98;
inline constexpr std::uint32_t kWbProp = 0x99;
inline constexpr std::uint32_t kBundleSh = 0x9C;
inline constexpr std::uint32_t kBookView = 0x9E;
// Stored as 0x8B 0x05: the low seven bits 0x0B with the continuation bit, then 0x28B >> 7 = 5.
inline constexpr std::uint32_t kCsProp = 0x28B;
// Alternate content: a block of records for other versions, skipped whole.
inline constexpr std::uint32_t kACBegin = 0x25;
// ReadSheetPart counts begins and ends as a depth, so a nested block is skipped along with the
// outer one.
inline constexpr std::uint32_t kACEnd = 0x26;
// Binary index parts.
inline constexpr std::uint32_t kIndexRowBlock = 0x28;
inline constexpr std::uint32_t kIndexBlock = 0x2A;

}  // namespace engine::xlsb::rt
