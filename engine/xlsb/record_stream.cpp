/*
 * Walks records through one buffer that grows from the part's first byte; at_ marks the next
 * record and moves on once the current one is fully held. As nothing is dropped, offsets in the
 * buffer are offsets in the part. Growing may reallocate the buffer, so a view from Payload must
 * not be kept across a call to Next.
 */
#include "engine/xlsb/record_stream.h"

#include <algorithm>

#include "engine/xlsb/error.h"

namespace engine::xlsb {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
constexpr unsigned kMaxHeader = 6;
}  // namespace

RecordStream::RecordStream(ChunkReader read, std::size_t limit) : read_(std::move(read)), limit_(limit) {}

RecordStream::RecordStream(std::string whole) : limit_(whole.size()), text_(std::move(whole)), ended_(true) {}

void RecordStream::Fill(std::uint64_t size) {
    while (!ended_ && text_.size() < size) {
        if (text_.size() >= limit_) throw Error("ビューの前の部分が大きすぎます");
        const std::size_t before = text_.size();
        const std::size_t want = std::min(kChunk, limit_ - before);
        text_.resize(before + want);
        const std::size_t n = read_(text_.data() + before, want);
        text_.resize(before + n);
        if (n == 0) ended_ = true;
    }
}

std::optional<Record> RecordStream::Next() {
    // Asks for the longest possible header, but a shorter last record is fine: Fill stops quietly
    // at the part's end.
    Fill(at_ + kMaxHeader);
    if (at_ >= text_.size()) return std::nullopt;
    const auto header = ReadHeader(std::string_view(text_).substr(at_));
    if (!header) throw Error("レコードが途中で切れています");
    const Record r{header->type, at_, header->length, header->size};
    // A declared size past the limit is refused before its payload is read.
    if (r.End() > limit_ && !ended_) throw Error("ビューの前の部分が大きすぎます");
    Fill(r.End());
    if (r.End() > text_.size()) throw Error("レコードが途中で切れています");
    at_ = r.End();
    return r;
}

}  // namespace engine::xlsb
