#pragma once
// Base64 (RFC 4648, with padding) for the binary values of an Agile header.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/secret.h"

namespace engine::package_crypto {

std::string Base64(const std::uint8_t* data, std::size_t n);
// nullopt when `text` is not base64 (whitespace is skipped).
std::optional<crypto::SecretBytes> FromBase64(std::string_view text);

}  // namespace engine::package_crypto
