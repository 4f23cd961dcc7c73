#pragma once
// Walks the records of a workbook stream: header id (2) and size (2), then
// the payload. Every header is checked against the stream's end and the
// format's size limit; payloads are read only on request, through one
// bounded buffer, so a large stream is walked without loading it.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/cfb/compound_file.h"

namespace engine::biff {

// The largest payload a BIFF8 record holds; longer data goes on in CONTINUE.
inline constexpr std::uint16_t kMaxRecordSize = 8224;

struct RecordHeader {
    std::uint64_t offset = 0;  // of the header, from the stream's start
    std::uint16_t id = 0;
    std::uint16_t size = 0;
    std::uint64_t End() const { return offset + 4 + size; }
};

class RecordReader {
public:
    explicit RecordReader(cfb::Stream& stream);

    std::uint64_t Size() const { return size_; }
    // The header at `offset`; nullopt exactly at the stream's end. Raises
    // biff::Error when the header or its payload runs past the end or the
    // size is above the limit.
    std::optional<RecordHeader> HeaderAt(std::uint64_t offset);
    std::string Payload(const RecordHeader& header);

private:
    // The n bytes at `offset`, from the buffer (refilled from there if they
    // are not in it); valid until the next call.
    const char* Buffered(std::uint64_t offset, std::size_t n);

    cfb::Stream& stream_;
    std::uint64_t size_;
    std::string buffer_;
    std::uint64_t bufferStart_ = 0;
};

}  // namespace engine::biff
