#pragma once
// A password as the formats hash it: its UTF-16LE code units, no terminator.
#include "engine/crypto/secret.h"

namespace engine::package_crypto {

// Bytes that are no UTF-8 become U+FFFD, as they would on any other way in.
crypto::SecretBytes Utf16Le(const crypto::SecretString& password);

}  // namespace engine::package_crypto
