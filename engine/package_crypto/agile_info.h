#pragma once
// The EncryptionInfo stream of Agile encryption (version 4.4): eight bytes,
// then an XML document naming the algorithms and holding the salts and the
// encrypted keys as base64. Read with every limit checked before anything is
// computed; written back as the same text with only the base64 values new.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/crypto/crypto.h"

namespace engine::package_crypto {

struct AgileParameters {
    crypto::Cipher cipher = crypto::Cipher::Aes;
    crypto::Chaining chaining = crypto::Chaining::Cbc;
    crypto::Hash hash = crypto::Hash::Sha512;
    std::size_t keyBytes = 0, blockBytes = 0, hashBytes = 0, saltBytes = 0;
};

// Where a base64 value stands in the stream's text.
struct TextSpan {
    std::size_t at = 0, length = 0;
};

struct AgileValue {
    crypto::SecretBytes bytes;
    TextSpan span;
};

inline constexpr std::uint32_t kMaxSpinCount = 10'000'000;

struct AgileInfo {
    std::string text;  // the whole stream
    AgileParameters data;  // keyData: the package's cipher and the intermediate key
    AgileValue dataSalt, hmacKey, hmacValue;
    AgileParameters key;   // the password key encryptor
    std::uint32_t spinCount = 0;
    AgileValue keySalt, verifierInput, verifierHash, keyValue;
};

// Raises Damaged or Unsupported (naming the algorithm, the spin count, the
// certificate key encryptor).
AgileInfo ReadAgileInfo(std::string stream);

// The stream with every value of `info` written anew (same lengths where
// the values keep their lengths), the rest of the text as it was.
std::string WriteAgileInfo(const AgileInfo& info);

}  // namespace engine::package_crypto
