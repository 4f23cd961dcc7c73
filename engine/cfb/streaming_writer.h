#pragma once
// A new compound file written front to back, for a container whose one large
// stream is known only as it is produced (an encrypted package): that
// stream's sectors as they come, then every other stream of the original
// copied (or given anew, such as a header known only at the end), the mini
// stream, the tables and the directory, and the header last. The directory
// keeps every entry of the original, its names, classes, times and tree, so
// no storage is added or dropped; only starts and sizes are new.
#include <cstdint>
#include <map>
#include <string>

#include "engine/cfb/compound_file.h"
#include "platform/replacement_file.h"

namespace engine::cfb {

class StreamingWriter {
public:
    // `streamed`: the entry of `original` whose new content comes through
    // Write. `original` must stay open until Finish.
    StreamingWriter(const CompoundFile& original, std::uint32_t streamed, platform::ReplacementFile& out);

    void Write(const void* data, std::size_t n);
    std::uint64_t Streamed() const { return streamed_; }
    // Over or from bytes of the streamed content already written.
    void Patch(std::uint64_t offset, const void* data, std::size_t n);
    void ReadBack(std::uint64_t offset, void* data, std::size_t n);

    // Writes the rest; `replaced` gives new content for entries (by index),
    // every other stream keeps the original's bytes.
    void Finish(const std::map<std::uint32_t, std::string>& replaced);

private:
    void Spill();

    const CompoundFile& original_;
    std::uint32_t entry_;
    platform::ReplacementFile& out_;
    std::uint32_t ss_;
    std::uint64_t streamed_ = 0;
    // A stream shorter than the mini stream cutoff lives in the mini stream:
    // it is held here until it is known to be longer.
    std::string head_;
    bool spilled_ = false;
};

}  // namespace engine::cfb
