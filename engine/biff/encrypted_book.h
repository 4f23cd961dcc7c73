#pragma once
// What an .xls with a password to open needs beyond an unencrypted one:
// the container checked for entries a new key could not cover, the password
// found, the stored stream decrypted as it is read, and on a save the new
// FILEPASS, the stream encrypted as it is written and, for CryptoAPI, the
// `encryption` stream of document properties under the new keys.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/biff/workbook_stream.h"
#include "engine/biff_crypto/file_pass.h"
#include "engine/biff_crypto/summary_stream.h"
#include "engine/cfb/compound_file.h"
#include "engine/crypto/secret.h"
#include "engine/passwords/password_source.h"

namespace engine::biff {

class EncryptedBook {
public:
    // `filePass`: the record the scan stopped at. The password comes from
    // `known` when given (a file this program wrote), else through
    // engine::passwords::FindPassword with `source`. Raises
    // passwords::PasswordNeeded, WrongPassword and Stopped as they come,
    // biff_crypto::Unsupported for a container or encryption that cannot be
    // written back safely, biff_crypto::Damaged for a damaged FILEPASS or
    // `encryption` stream.
    EncryptedBook(const cfb::CompoundFile& file, const std::filesystem::path& path, const RecordRef& filePass,
                  Biff version, passwords::PasswordSource* source, const crypto::SecretString* known);
    ~EncryptedBook();

    const crypto::SecretString& Password() const { return password_; }
    // The stored stream seen decrypted.
    std::shared_ptr<cfb::Stream> Decrypted(std::shared_ptr<cfb::Stream> stored) const;
    // The plaintext digest of the `encryption` stream; empty without one.
    const crypto::SecretBytes& SummaryDigest() const { return summaryDigest_; }

    struct Written {
        std::shared_ptr<cfb::Stream> plain;    // the new stream in the clear, for the read-back
        std::vector<cfb::NewContent> streams;  // what the compound file gets
    };
    // The save of `decrypted` with `edits` (plaintext, sorted; none may touch
    // FILEPASS or what comes before it): new salt and verifier.
    Written Save(std::uint32_t entry, std::shared_ptr<cfb::Stream> decrypted, std::vector<cfb::StreamEdit> edits) const;

private:
    RecordRef filePassRecord_;
    biff_crypto::FilePass filePass_;
    crypto::SecretString password_;
    std::unique_ptr<biff_crypto::RecordCipher> cipher_;
    std::optional<std::uint32_t> summaryEntry_;
    std::unique_ptr<biff_crypto::SummaryStream> summary_;
    crypto::SecretBytes summaryDigest_;
};

}  // namespace engine::biff
