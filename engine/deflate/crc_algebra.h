#pragma once
// CRC-32 of data from the CRCs of its pieces, so that the CRC of a part whose
// tail is reused as compressed bytes is known without inflating that tail.
#include <cstdint>

namespace engine::deflate {

// Whether lengths this large can be combined here (zlib takes them as
// z_off_t, 32 bits on some platforms).
bool CrcLengthSupported(std::uint64_t length);

// CRC of head followed by tail.
std::uint32_t CrcOfJoined(std::uint32_t headCrc, std::uint32_t tailCrc, std::uint64_t tailLength);

// CRC of the tail of data of which the CRC of the whole and of the head are
// known. A CRC is linear: the whole's CRC is the head's shifted past the tail
// XOR the tail's own, so XOR with the shifted head leaves the tail's. Data
// whose stored CRC was wrong gives a tail CRC wrong by the same bits.
std::uint32_t CrcOfTail(std::uint32_t wholeCrc, std::uint32_t headCrc, std::uint64_t tailLength);

}  // namespace engine::deflate
