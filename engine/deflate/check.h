#pragma once
// Inflates deflate data as it is written, to confirm that it gives exactly the
// content meant before the file is committed. (Checking the bytes on their
// way out rather than reading the temporary file back works on every
// platform: on Windows the temporary file is not shared for reading.)
//
// Where a part continues with the original's compressed bytes, only what
// was written new is inflated: the head, through the junction and past it
// into the reused bytes at least as far as any copy there can reach back
// over the change (32 KiB). The junction is a block boundary, after which
// come an original block's header and its bits from a symbol on (or the
// whole block). From the end of that probe on, a decoder has the original's
// Huffman codes, is at the original's bit, and holds the same last 32 KiB of
// content (its whole window) as the original's decoder there, so the rest
// decodes exactly as the original does; that rest is not inflated again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/deflate/scratch.h"

namespace engine::deflate {

// Where written data goes on with an original stream's bytes.
struct Junction {
    std::uint64_t bit = 0;          // bit position, in the written data, where the original's block (header) starts
    std::uint64_t headLength = 0;   // content before it
    std::uint64_t probeLength = 0;  // content after it checked too
    std::uint32_t checkedCrc = 0;   // CRC of the first headLength + probeLength bytes of content
};

// Content inflated into working memory (not zero-filled beforehand).
struct InflatedContent {
    ScratchBuffer bytes;
    std::size_t size = 0;
    std::string_view View() const { return {bytes.data(), size}; }
};

class DeflateCheck {
public:
    explicit DeflateCheck(std::uint64_t expectedSize);
    DeflateCheck(const DeflateCheck&) = delete;
    DeflateCheck& operator=(const DeflateCheck&) = delete;

    void Feed(const char* data, std::size_t n);
    // Told when everything before the junction has been fed, before the
    // bytes after it.
    void ExpectJunction(const Junction& junction);
    // True if the data so far is one complete stream of the expected size and
    // CRC; with a junction: if the junction was reached exactly and the content
    // through it and the probe past it has the junction's CRC.
    bool Matches(std::uint32_t crc) const;
    // The content as the data inflated, where it was checked in one piece (a
    // small part, no junction): what a reader of the written part gets.
    // nullptr otherwise; taken once.
    std::unique_ptr<InflatedContent> TakeContent() { return std::move(content_); }

private:
    bool FeedWhole(const char* data, std::size_t n);
    void CheckJunction();

    PooledInflate zs_;
    ScratchBuffer scratch_;
    std::uint64_t expected_, produced_ = 0, consumed_ = 0;
    std::uint32_t crc_ = 0;
    bool ended_ = false, failed_ = false;
    std::optional<Junction> junction_;
    bool reached_ = false, probed_ = false;
    std::unique_ptr<InflatedContent> content_;
};

}  // namespace engine::deflate
