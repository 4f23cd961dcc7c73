#pragma once
// Deflate's length and distance codes (RFC 1951, 3.2.5): each code's first
// value and number of extra bits, and the code of a given length or distance;
// and Huffman codes as the stream carries them.
#include <array>
#include <bit>
#include <cstdint>

namespace engine::deflate::detail {

struct LengthCode {
    std::uint16_t base;
    std::uint8_t extra;
};
using DistanceCode = LengthCode;

inline constexpr std::array<LengthCode, 29> kLengthCodes = {{
    {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1},  {13, 1},
    {15, 1},  {17, 1},  {19, 2},  {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3},  {59, 3},
    {67, 4},  {83, 4},  {99, 4},  {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0},
}};

inline constexpr std::array<DistanceCode, 30> kDistanceCodes = {{
    {1, 0},     {2, 0},     {3, 0},     {4, 0},     {5, 1},     {7, 1},     {9, 2},     {13, 2},
    {17, 3},    {25, 3},    {33, 4},    {49, 4},    {65, 5},    {97, 5},    {129, 6},   {193, 6},
    {257, 7},   {385, 7},   {513, 8},   {769, 8},   {1025, 9},  {1537, 9},  {2049, 10}, {3073, 10},
    {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13},
}};

// Index into kLengthCodes of a length from 3 to 258.
constexpr int LengthCodeOf(unsigned length) {
    const unsigned x = length - 3;
    if (x < 8) return static_cast<int>(x);
    if (x == 255) return 28;
    const int top = std::bit_width(x) - 1;  // 3..7
    return 4 * (top - 1) + static_cast<int>((x >> (top - 2)) & 3u);
}

// Index into kDistanceCodes of a distance from 1 to 32768.
constexpr int DistanceCodeOf(unsigned distance) {
    const unsigned x = distance - 1;
    if (x < 4) return static_cast<int>(x);
    const int top = std::bit_width(x) - 1;  // 2..14
    return 2 * top + static_cast<int>((x >> (top - 1)) & 1u);
}

// A Huffman code of `bits` bits (up to 16) in reverse: deflate sends a
// code's first bit first, and its stream is read lowest bit first.
inline std::uint32_t ReverseCode(std::uint32_t code, int bits) {
    static constexpr auto kReversed = [] {
        std::array<std::uint8_t, 256> r{};
        for (unsigned b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i) r[b] |= static_cast<std::uint8_t>(((b >> i) & 1u) << (7 - i));
        return r;
    }();
    const std::uint32_t both = (std::uint32_t{kReversed[code & 0xFFu]} << 8) | kReversed[(code >> 8) & 0xFFu];
    return both >> (16 - bits);
}

}  // namespace engine::deflate::detail
