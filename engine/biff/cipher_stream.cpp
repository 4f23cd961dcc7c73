/*
 * Presents a record stream in its transformed form at the same offsets and size, whichever part is
 * asked for. ReadAt serves small reads from an aligned window and passes large ones straight to
 * Transform, which reads the inner bytes and changes them in place. Transform asks Locate which
 * record covers each position, and Locate walks the headers through HeaderAt. Reads move the
 * shared cursor, checkpoints and windows, so calls on one object must not overlap.
 */
#include "engine/biff/cipher_stream.h"

#include <algorithm>

#include "engine/biff/record_ids.h"
#include "engine/crypto/secret.h"
#include "engine/little_endian.h"

namespace engine::biff {

namespace {

constexpr std::uint64_t kCheckpointEvery = 64 * 1024;
constexpr std::size_t kWindow = 64 * 1024;       // reads shorter than this go through the window
constexpr std::size_t kHeaderWindow = 4 * 1024;  // inner bytes read at once for the walk

bool NeverEncrypted(std::uint16_t id) {
    switch (id) {
        case rt::kBof:
        case rt::kFilePass:
        case 0x0194:  // USREXCL
        case 0x0195:  // FILELOCK
        case 0x00E1:  // INTERFACEHDR
        case 0x0196:  // RRDINFO
        case 0x0138:  // RRDHEAD
            return true;
        default: return false;
    }
}

}  // namespace

// Seeds the walk with the record at offset 0. If none starts there, HeaderAt sets tail_ to 0 and
// the whole stream passes unchanged. size_ must stay declared before tail_, which is initialised
// from it.
CipherStream::CipherStream(std::shared_ptr<cfb::Stream> inner, std::unique_ptr<biff_crypto::RecordCipher> cipher,
                           Direction direction, std::uint64_t clearEnd)
    : inner_(std::move(inner)), cipher_(std::move(cipher)), direction_(direction), clearEnd_(clearEnd),
      size_(inner_->Size()), tail_(size_) {
    cursor_ = HeaderAt(0, nullptr, 0, 0);
    if (cursor_) checkpoints_[0] = *cursor_;
}

CipherStream::~CipherStream() = default;

std::optional<CipherStream::Record> CipherStream::HeaderAt(std::uint64_t at, const std::uint8_t* window,
                                                           std::uint64_t windowAt, std::size_t windowSize) {
    // tail_ never exceeds size_, so testing it first keeps size_ - at from wrapping around.
    if (at >= tail_ || size_ - at < 4) {
        tail_ = std::min(tail_, at);
        return std::nullopt;
    }
    std::uint8_t h[4];
    // Headers are the same in the clear and encrypted: from the bytes at hand where they are.
    if (window && at >= windowAt && at + 4 <= windowAt + windowSize)
        std::copy_n(window + (at - windowAt), 4, h);
    else
        InnerHeader(at, h);
    const auto* bytes = reinterpret_cast<const char*>(h);
    Record r{at, Get16(bytes), Get16(bytes + 2)};
    if (r.End() > size_) {
        // Lowering tail_ lets later look-ups from here on stop at once instead of reading this
        // header again.
        tail_ = at;
        return std::nullopt;
    }
    return r;
}

std::optional<CipherStream::Record> CipherStream::Locate(std::uint64_t position, const std::uint8_t* window,
                                                         std::uint64_t windowAt, std::size_t windowSize) {
    if (position >= tail_) return std::nullopt;
    std::optional<Record> r;
    // The cursor serves forward reads. For a position before it, the walk restarts at the nearest
    // checkpoint at or below that position.
    if (cursor_ && cursor_->at <= position) {
        r = cursor_;
    } else {
        auto it = checkpoints_.upper_bound(position);
        if (it == checkpoints_.begin()) return std::nullopt;
        r = std::prev(it)->second;
    }
    while (r->End() <= position) {
        r = HeaderAt(r->End(), window, windowAt, windowSize);
        if (!r) return std::nullopt;
        // Compared with the last checkpoint, so walking an old stretch again adds none. After the
        // one at 0, the next is the first record starting at 65536 or later.
        if (r->at >= checkpoints_.rbegin()->first + kCheckpointEvery) checkpoints_[r->at] = *r;
    }
    cursor_ = r;
    return r;
}

void CipherStream::InnerHeader(std::uint64_t at, std::uint8_t* out) {
    // A header that straddles the window's end reloads the window from its own start. HeaderAt has
    // already checked that 4 bytes remain, so the new window always holds the whole header.
    if (at < headersAt_ || at + 4 > headersAt_ + headers_.size()) {
        headersAt_ = at;
        headers_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kHeaderWindow, size_ - at)));
        inner_->ReadAt(at, headers_.data(), headers_.size());
    }
    std::copy_n(headers_.data() + (at - headersAt_), 4, out);
}

void CipherStream::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (n >= kWindow) {
        Transform(offset, out, n);
        return;
    }
    // Written as a subtraction so that a huge n cannot overflow the sum and slip past the test.
    if (offset > size_ || n > size_ - offset) throw cfb::Error("ストリームの終わりを越えて読もうとしました");
    while (n > 0) {
        if (offset < windowAt_ || offset >= windowAt_ + window_.size()) {
            windowAt_ = offset - offset % kWindow;
            window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - windowAt_)));
            Transform(windowAt_, window_.data(), window_.size());
        }
        // Stops at the window's end. Reading 200 bytes at 131000 takes 72 from the window at
        // 65536, then 128 from the one at 131072.
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(n, windowAt_ + window_.size() - offset));
        std::copy_n(window_.data() + (offset - windowAt_), take, out);
        out += take;
        offset += take;
        n -= take;
    }
}

void CipherStream::Transform(std::uint64_t offset, std::uint8_t* data, std::size_t n) {
    inner_->ReadAt(offset, data, n);
    const std::uint64_t end = offset + n;
    std::uint64_t p = std::max(offset, clearEnd_);
    if (p >= end) return;
    // RC4: the whole range through the keystream at once, then the bytes
    // that are encrypted taken from it.
    crypto::SecretBytes all;
    // Done on a copy, because the range also covers headers and clear bodies that must stay as
    // read in `data`. Other ciphers need the record's size and are called record by record below.
    if (cipher_->ByOffsetOnly()) {
        all.assign(data + (p - offset), data + n);
        if (direction_ == Direction::Decrypt)
            cipher_->Decrypt(p, 0, all.data(), all.size());
        else
            cipher_->Encrypt(p, 0, all.data(), all.size());
    }
    const std::uint64_t allAt = p;
    while (p < end) {
        const std::optional<Record> r = Locate(p, data, offset, n);
        if (!r) break;
        // The range may begin inside a record. For one at 1000 with size 20, bytes 1004 to 1023
        // are transformed, or 1008 to 1023 for a BOUNDSHEET8.
        std::uint64_t from = std::max(p, r->at + 4);
        if (r->id == rt::kBoundSheet) from = std::max(from, r->at + 8);  // lbPlyPos
        const std::uint64_t to = std::min(end, r->End());
        // `from` passes `to` when the range ends inside the header, and equals it for an empty
        // body.
        if (!NeverEncrypted(r->id) && from < to) {
            std::uint8_t* at = data + (from - offset);
            const auto count = static_cast<std::size_t>(to - from);
            if (!all.empty())
                std::copy_n(all.data() + (from - allAt), count, at);
            else if (direction_ == Direction::Decrypt)
                cipher_->Decrypt(from, r->size, at, count);
            else
                cipher_->Encrypt(from, r->size, at, count);
        }
        p = r->End();
    }
}

}  // namespace engine::biff
