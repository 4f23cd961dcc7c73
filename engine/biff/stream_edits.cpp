/*
 * Collects edits in a map ordered by original offset, with insertions ahead of a replacement at
 * the same place. Shift and SizeChange add up size differences, and Finish gives the list to
 * apply. Offsets are not adjusted as edits are added, so Shift is final only once all
 * size-changing edits are in.
 */
#include "engine/biff/stream_edits.h"

#include "engine/biff/checked_fields.h"

namespace engine::biff {

void StreamEdits::Patch(const RecordRef& record, const std::string& payload) {
    if (payload == record.payload) return;
    if (payload.size() != record.payload.size()) {
        RecordRef first = record;
        // Cut to the header and first payload, so CONTINUE records after it stay.
        first.extent = 4 + record.payload.size();
        Replace(first, EncodeRecord(record.id, payload));
        return;
    }
    edits_[{record.offset + 4, 1}] = {record.offset + 4, payload.size(), payload};
}

void StreamEdits::Replace(const RecordRef& record, std::string records) {
    // A patched payload of the same record is superseded.
    edits_.erase({record.offset + 4, 1});
    edits_[{record.offset, 1}] = {record.offset, record.extent, std::move(records)};
}

void StreamEdits::Insert(std::uint64_t offset, std::string records) {
    if (records.empty()) return;
    edits_[{offset, 0}].offset = offset;
    edits_[{offset, 0}].bytes += records;
}

std::uint64_t StreamEdits::Shift(std::uint64_t position) const {
    std::int64_t delta = 0;
    for (const auto& [key, e] : edits_) {
        // An insertion at the position moves it; a replacement starting there does not. With 20
        // bytes inserted at 100, position 100 becomes 120 and 99 stays.
        if (e.offset > position || (e.offset == position && e.length > 0)) break;
        if (e.offset + e.length > position) throw Error("記録位置の参照が編集するレコードの中を指しています");
        delta += static_cast<std::int64_t>(e.bytes.size()) - static_cast<std::int64_t>(e.length);
    }
    return position + delta;
}

std::int64_t StreamEdits::SizeChange() const {
    std::int64_t delta = 0;
    for (const auto& [key, e] : edits_)
        delta += static_cast<std::int64_t>(e.bytes.size()) - static_cast<std::int64_t>(e.length);
    return delta;
}

std::vector<cfb::StreamEdit> StreamEdits::Finish() const {
    std::vector<cfb::StreamEdit> out;
    for (const auto& [key, e] : edits_) {
        if (!out.empty()) {
            cfb::StreamEdit& prev = out.back();
            if (prev.offset == e.offset && prev.length == 0) {  // an insertion before this replacement
                // For example, 20 inserted bytes and an 18-byte replacement of 14 bytes become one
                // edit of length 14 with 38 bytes.
                prev.length = e.length;
                prev.bytes += e.bytes;
                continue;
            }
            if (prev.offset + prev.length > e.offset) throw Error("編集が重なっています");
        }
        out.push_back(e);
    }
    return out;
}

}  // namespace engine::biff
