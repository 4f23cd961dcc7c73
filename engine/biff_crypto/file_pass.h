#pragma once
// The FILEPASS record of an encrypted .xls: which kind of encryption, what a
// password must match, the cipher a right password gives, and the record a
// save writes with new random salt and verifier (of the same length, so no
// offset of the stream moves).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/biff_crypto/record_cipher.h"
#include "engine/crypto/secret.h"

namespace engine::biff_crypto {

enum class Kind {
    Xor,        // XOR obfuscation, BIFF8 (wEncryptionType 0) or BIFF5 (4-byte FILEPASS)
    Rc4,        // RC4, version 1.1 ("Office 97/2000 compatible")
    CryptoApi,  // RC4 CryptoAPI, version 2.2, 3.2 or 4.2
};

class FilePass {
public:
    // `body`: FILEPASS's payload; `biff5`: the stream is Excel 5.0/95's.
    // Raises Damaged for a body that does not hold what its kind says,
    // Unsupported for a kind or parameters no Excel writes.
    FilePass(std::string body, bool biff5);

    Kind kind() const { return kind_; }
    const std::string& Body() const { return body_; }

    // The cipher `password` gives when it matches the verifier; nullptr when
    // it does not. Raises Unsupported for a password the kind cannot hold.
    std::unique_ptr<RecordCipher> Open(const crypto::SecretString& password) const;

    struct Renewed {
        std::string body;  // FILEPASS's new payload
        std::unique_ptr<RecordCipher> cipher;
    };
    // For a save with `password` (one that opens this FILEPASS): RC4 and
    // CryptoAPI draw a new salt and verifier, every header field kept; XOR
    // has nothing to draw (its key and verifier follow from the password).
    Renewed Renew(const crypto::SecretString& password) const;

private:
    Kind kind_ = Kind::Xor;
    std::string body_;
    std::size_t saltAt_ = 0;     // RC4 and CryptoAPI: where salt, verifier and its hash are
    std::size_t keyBytes_ = 16;  // CryptoAPI: KeySize / 8
};

}  // namespace engine::biff_crypto
