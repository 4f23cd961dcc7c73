#pragma once
// A password (UTF-8, as the program holds it) as the bytes each kind of
// encryption hashes.
#include <vector>

#include "engine/crypto/secret.h"

namespace engine::biff_crypto {

// Its UTF-16LE code units (RC4, CryptoAPI). Raises Unsupported above 255
// code units, the formats' limit.
crypto::SecretBytes PasswordUtf16(const crypto::SecretString& password);

// The single-byte forms XOR obfuscation may have used, in the order they
// are tried: each code unit's low byte (its high byte where the low one is
// 0), then code page 932, then 1252; each cut to 15 bytes, without repeats.
std::vector<crypto::SecretBytes> XorPasswordCandidates(const crypto::SecretString& password);

}  // namespace engine::biff_crypto
