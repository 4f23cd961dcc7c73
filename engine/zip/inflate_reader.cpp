/*
 * Turns one entry's stored or deflated bytes into its content, piece by piece. OpenPart checks the
 * entry first and then hands out an EntryReader, whose Read takes the stored or the deflate path
 * by method. Both paths pass what they produce through Account, which carries the running CRC and
 * size, and end in Finish, which compares the two with the entry's values. A caller must read on
 * until Read returns 0, because the last bytes of a deflated entry can come out before its end has
 * been checked.
 */
#include "engine/zip/inflate_reader.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/deflate/deflate.h"
#include "engine/zip/format.h"

namespace engine::zip::detail {

using namespace deflate;

namespace {

constexpr std::size_t kInputChunk = 64 * 1024;

class EntryReader : public PartReader {
public:
    EntryReader(std::shared_ptr<InputFile> file, const Entry& e)
        : file_(std::move(file)), name_(e.name), method_(e.method), crcExpected_(e.crc32), dataOffset_(e.dataOffset),
          compressed_(e.compressedSize), declared_(e.uncompressedSize) {
        // Only the deflate path dereferences zs_, so a stored entry takes no inflate state.
        if (method_ == 8) zs_.emplace();
    }

    std::size_t Read(char* buffer, std::size_t n) override {
        // A zero n must stop here: with no room for output inflate reports Z_BUF_ERROR, which
        // ReadDeflated would take for damage.
        if (done_ || n == 0) return 0;
        return method_ == 8 ? ReadDeflated(buffer, n) : ReadStored(buffer, n);
    }

private:
    [[noreturn]] void Damaged() const { throw Error("圧縮データが壊れています (" + name_ + ")"); }
    [[noreturn]] void TooLarge() const { throw Error("展開後のサイズが大きすぎます (" + name_ + ")"); }

    void Finish() {
        // Set before the comparison, so that a Read after a failed check returns 0 and does not go
        // on.
        done_ = true;
        if (produced_ != declared_ || crc_ != crcExpected_) Damaged();
    }

    void Account(const char* data, std::size_t n) {
        crc_ = Crc32(crc_, data, n);
        produced_ += n;
    }

    std::size_t ReadStored(char* buffer, std::size_t n) {
        const std::uint64_t remaining = declared_ - produced_;
        // Reached with a declared size of 0, where the first Read still has to check the CRC;
        // longer entries finish below, with their last bytes.
        if (remaining == 0) {
            Finish();
            return 0;
        }
        // With 100 bytes remaining and n = 64, two calls give 64 and then 36.
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, remaining));
        file_->ReadAt(dataOffset_ + produced_, buffer, k);
        Account(buffer, k);
        // Checked in the call that reads the last bytes, so a wrong CRC throws before they are
        // returned.
        if (produced_ == declared_) Finish();
        return k;
    }

    // Gives inflate more compressed bytes; false when the entry's data is used up.
    bool Refill() {
        if (consumed_ == compressed_) return false;
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(kInputChunk, compressed_ - consumed_));
        // Points straight into the file's memory where it is held; file_ keeps that memory alive
        // while inflate reads from it.
        const char* in = file_->Held(dataOffset_ + consumed_, k);
        if (!in) {
            // Allocated at the first need and then reused. Overwriting it is fine because Refill
            // is called only when avail_in is 0.
            if (!input_) input_.emplace(kInputChunk);
            file_->ReadAt(dataOffset_ + consumed_, input_->data(), k);
            in = input_->data();
        }
        // Counts bytes handed to inflate, which may not have decoded them yet.
        consumed_ += k;
        (*zs_)->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        (*zs_)->avail_in = static_cast<uInt>(k);
        return true;
    }

    // Loops until there is output, the stream ends or damage shows, so a return of 0 means the
    // end. With 10 bytes declared and n = 4, the calls ask for 4, 4 and 2 bytes; if the end has
    // not been seen by then, a further call asks for one byte into probe and must get none.
    std::size_t ReadDeflated(char* buffer, std::size_t n) {
        const std::uint64_t remaining = declared_ - produced_;
        // Past the declared size only the end of the stream may follow.
        char probe;
        char* out = remaining == 0 ? &probe : buffer;
        // Limited by the caller's buffer, by the declared size and by what avail_out can hold.
        const std::size_t want = remaining == 0 ? 1
                                                : static_cast<std::size_t>(std::min<std::uint64_t>(
                                                      {n, remaining, std::numeric_limits<uInt>::max()}));
        z_stream& zs = *zs_->get();
        zs.next_out = reinterpret_cast<Bytef*>(out);
        zs.avail_out = static_cast<uInt>(want);
        for (;;) {
            // With the input used up, inflate may still have output to give.
            const bool more = zs.avail_in > 0 || Refill();
            const int ret = inflate(&zs, Z_NO_FLUSH);
            const std::size_t got = want - zs.avail_out;
            if (ret == Z_STREAM_END) {
                if (remaining == 0 && got > 0) TooLarge();
                Account(out, got);
                Finish();
                return got;
            }
            if (ret != Z_OK && ret != Z_BUF_ERROR) Damaged();
            if (got > 0) {
                if (remaining == 0) TooLarge();
                Account(out, got);
                return got;
            }
            // Z_BUF_ERROR means no progress was possible. That is harmless only if the input ran
            // out and Refill had just supplied some, since the next round can fetch more; in the
            // other cases the loop would repeat forever. A stream cut short ends here.
            if (ret == Z_BUF_ERROR && (zs.avail_in != 0 || !more)) Damaged();
        }
    }

    std::shared_ptr<InputFile> file_;
    std::string name_;
    std::uint16_t method_;
    std::uint32_t crcExpected_;
    std::uint64_t dataOffset_, compressed_, declared_;
    std::optional<PooledInflate> zs_;
    std::optional<ScratchBuffer> input_;  // for a file not held in memory
    // consumed_ counts compressed bytes and is used for deflate only; produced_ counts content
    // bytes and stays at or below declared_, so their difference cannot wrap.
    std::uint64_t consumed_ = 0, produced_ = 0;
    uLong crc_ = 0;
    bool done_ = false;
};

}  // namespace

void CheckReadable(const Entry& e) {
    if (e.flags & (kFlagEncrypted | kFlagStrongEncryption)) throw Error("暗号化されたエントリがあります (" + e.name + ")");
    if (e.method != 0 && e.method != 8) throw Error("対応していない圧縮方式です (" + e.name + ")");
    if (e.uncompressedSize > kMaxPartSize) throw Error("展開後のサイズが大きすぎます (" + e.name + ")");
    // ReadStored goes by the declared size alone, so a larger one than the stored size would run
    // into the bytes after the entry.
    if (e.method == 0 && e.compressedSize != e.uncompressedSize) throw Error("圧縮データが壊れています (" + e.name + ")");
}

std::unique_ptr<PartReader> OpenPart(std::shared_ptr<InputFile> file, const Entry& e) {
    // Must come first: EntryReader treats any method other than 8 as stored.
    CheckReadable(e);
    return std::make_unique<EntryReader>(std::move(file), e);
}

}  // namespace engine::zip::detail
