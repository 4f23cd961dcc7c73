#pragma once
// The edits of one save, in the original stream's offsets: same-size
// patches, replacements, removals and insertions of whole records. When
// sizes change, Shift tells where an original offset moves to, for the
// records that hold absolute stream offsets.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/biff/workbook_stream.h"
#include "engine/cfb/compound_file.h"

namespace engine::biff {

class StreamEdits {
public:
    // The record's first payload replaced by `payload`; nothing when equal.
    // A payload of another size replaces the record (CONTINUEs kept).
    void Patch(const RecordRef& record, const std::string& payload);
    // The record and its CONTINUEs replaced by `records` (whole records).
    void Replace(const RecordRef& record, std::string records);
    void Remove(const RecordRef& record) { Replace(record, {}); }
    // `records` inserted at `offset`; insertions at one offset keep their order.
    void Insert(std::uint64_t offset, std::string records);

    bool Empty() const { return edits_.empty(); }
    // Where the byte at original offset `position` is after the edits
    // (insertions at that very offset come before it).
    std::uint64_t Shift(std::uint64_t position) const;
    std::int64_t SizeChange() const;
    // Sorted, merged where they meet at one offset; raises biff::Error if two overlap.
    std::vector<cfb::StreamEdit> Finish() const;

private:
    struct Key {
        std::uint64_t offset;
        int order;  // insertions (0) before the replacement (1) at one offset
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    std::map<Key, cfb::StreamEdit> edits_;
};

}  // namespace engine::biff
