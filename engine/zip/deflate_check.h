#pragma once
// Inflates deflate data as it is written, to confirm that it gives exactly the
// content meant before the file is committed. (Checking the bytes on their
// way out rather than reading the temporary file back works on every
// platform: on Windows the temporary file is not shared for reading.)
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace engine::zip::detail {

class DeflateCheck {
public:
    explicit DeflateCheck(std::uint64_t expectedSize);
    ~DeflateCheck();
    DeflateCheck(const DeflateCheck&) = delete;
    DeflateCheck& operator=(const DeflateCheck&) = delete;

    void Feed(const char* data, std::size_t n);
    // True if the data so far is one complete stream of the expected size and CRC.
    bool Matches(std::uint32_t crc) const;

private:
    z_stream zs_{};
    std::vector<char> scratch_;
    std::uint64_t expected_, produced_ = 0;
    uLong crc_ = 0;
    bool ended_ = false, failed_ = false;
};

}  // namespace engine::zip::detail
