#pragma once
// Reads a part's records one after the other, pulling its bytes chunk by
// chunk only as far as the records asked for, so that a sheet part is read
// no further than its views. Every header and size is checked against the
// part's end and against a limit on what is kept in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/xlsb/record.h"

namespace engine::xlsb {

// Reads the next bytes of the part into the buffer; 0 at its end.
using ChunkReader = std::function<std::size_t(char* buffer, std::size_t size)>;

class RecordStream {
public:
    // Reads through `read`; raises xlsb::Error once more than `limit` bytes
    // would have to be kept.
    RecordStream(ChunkReader read, std::size_t limit);
    // A part already in memory.
    explicit RecordStream(std::string whole);

    // The next record, its payload read in full; nullopt at the end of the
    // part. Raises xlsb::Error for a record cut short by the part's end or
    // one past the limit.
    std::optional<Record> Next();

    // Everything read so far, from the part's first byte.
    const std::string& Text() const { return text_; }
    std::string_view Payload(const Record& r) const {
        return std::string_view(text_).substr(r.PayloadOffset(), r.size);
    }

private:
    // Reads until at least `size` bytes are held or the part ends.
    void Fill(std::uint64_t size);

    ChunkReader read_;
    std::size_t limit_ = 0;
    std::string text_;
    std::uint64_t at_ = 0;
    bool ended_ = false;
};

}  // namespace engine::xlsb
