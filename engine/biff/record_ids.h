#pragma once
// Record ids of the workbook stream ([MS-XLS] 2.3), those this adapter reads
// or must recognise.
#include <cstdint>

namespace engine::biff::rt {

inline constexpr std::uint16_t kBof = 0x0809;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kIndex = 0x020B;
inline constexpr std::uint16_t kWsBool = 0x0081;
inline constexpr std::uint16_t kWindow2 = 0x023E;
inline constexpr std::uint16_t kPlv = 0x088B;
inline constexpr std::uint16_t kScl = 0x00A0;
inline constexpr std::uint16_t kPane = 0x0041;
inline constexpr std::uint16_t kSelection = 0x001D;

}  // namespace engine::biff::rt
