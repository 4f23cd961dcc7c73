#pragma once
// A workbook stream seen through its cipher, record by record: decrypting
// the stored stream as it is read, or encrypting the new one as it is
// written. Record headers are never encrypted, nor the bodies of BOF,
// FILEPASS, USREXCL, FILELOCK, INTERFACEHDR, RRDINFO and RRDHEAD, nor the
// first 4 bytes of BOUNDSHEET8 (lbPlyPos), nor anything before FILEPASS's
// end; every other byte is transformed at its own stream offset.
//
// Only the bytes asked for are read and transformed: the record boundaries
// come from the headers, walked forward from the last record found or from
// checkpoints kept every 64 KiB, so neither the stream nor its plaintext is
// ever held whole.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/biff_crypto/record_cipher.h"
#include "engine/cfb/compound_file.h"
#include "engine/crypto/secret.h"

namespace engine::biff {

class CipherStream : public cfb::Stream {
public:
    enum class Direction { Decrypt, Encrypt };
    // `clearEnd`: the end of FILEPASS, before which nothing is encrypted.
    CipherStream(std::shared_ptr<cfb::Stream> inner, std::unique_ptr<biff_crypto::RecordCipher> cipher,
                 Direction direction, std::uint64_t clearEnd);
    ~CipherStream() override;

    std::uint64_t Size() const override { return size_; }
    // Small reads (a compound file's sectors, a header) come from a window
    // of the transformed bytes kept from the last one.
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;

private:
    void Transform(std::uint64_t offset, std::uint8_t* data, std::size_t n);
    // The 4 bytes at `at` of the inner stream, through a window of its bytes.
    void InnerHeader(std::uint64_t at, std::uint8_t* out);

    struct Record {
        std::uint64_t at = 0;
        std::uint16_t id = 0, size = 0;
        std::uint64_t End() const { return at + 4 + size; }
    };
    // The record at `at`; nullopt where no whole record starts there: from
    // there on the stream is no record sequence (padding after the last
    // substream) and passes as it is.
    std::optional<Record> HeaderAt(std::uint64_t at, const std::uint8_t* window, std::uint64_t windowAt, std::size_t windowSize);
    std::optional<Record> Locate(std::uint64_t position, const std::uint8_t* window, std::uint64_t windowAt,
                                 std::size_t windowSize);

    std::shared_ptr<cfb::Stream> inner_;
    std::unique_ptr<biff_crypto::RecordCipher> cipher_;
    Direction direction_;
    std::uint64_t clearEnd_;
    std::uint64_t size_;
    std::uint64_t tail_;  // where the record sequence ends
    std::optional<Record> cursor_;
    std::map<std::uint64_t, Record> checkpoints_;
    crypto::SecretBytes window_;  // transformed bytes from windowAt_ (plaintext when decrypting)
    std::uint64_t windowAt_ = 0;
    std::string headers_;  // inner bytes from headersAt_, for the walk
    std::uint64_t headersAt_ = 0;
};

}  // namespace engine::biff
