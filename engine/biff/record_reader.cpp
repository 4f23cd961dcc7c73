/*
 * Reads headers and payloads through a single sliding buffer. HeaderAt checks offsets and sizes
 * against the stream, and Payload relies on those checks, so its header should come from HeaderAt
 * on the same stream. Buffered returns a pointer into the shared buffer, so its callers use or
 * copy the bytes before asking again.
 */
#include "engine/biff/record_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/biff/checked_fields.h"
#include "engine/biff/error.h"

namespace engine::biff {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;  // far above one record
}

RecordReader::RecordReader(cfb::Stream& stream) : stream_(stream), size_(stream.Size()) {}

const char* RecordReader::Buffered(std::uint64_t offset, std::size_t n) {
    // A range running over the buffer's end refills from its own start: with bytes 0 to 65535
    // loaded, a header at 65534 needs bytes up to 65537.
    if (offset < bufferStart_ || offset + n > bufferStart_ + buffer_.size()) {
        const std::uint64_t left = size_ - offset;  // callers checked offset + n <= size_
        buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, left)));
        stream_.ReadAt(offset, buffer_.data(), buffer_.size());
        bufferStart_ = offset;
    }
    return buffer_.data() + (offset - bufferStart_);
}

std::optional<RecordHeader> RecordReader::HeaderAt(std::uint64_t offset) {
    if (offset == size_) return std::nullopt;
    // The first test keeps size_ - offset from wrapping around.
    if (offset > size_ || size_ - offset < 4) throw Error("レコードの見出しがストリームの終わりで切れています");
    // Read in place: a walk over a large stream reads a header for every record.
    const std::string_view view(Buffered(offset, 4), 4);
    RecordHeader header{offset, GetU16(view, 0), GetU16(view, 2)};
    if (header.size > kMaxRecordSize) throw Error("レコードの長さが上限を超えています");
    if (header.End() > size_) throw Error("レコードがストリームの終わりで切れています");
    return header;
}

std::string RecordReader::Payload(const RecordHeader& header) {
    std::string payload(header.size, '\0');
    if (header.size) std::memcpy(payload.data(), Buffered(header.offset + 4, payload.size()), payload.size());
    return payload;
}

}  // namespace engine::biff
