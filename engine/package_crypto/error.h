#pragma once
// What stops an encrypted package from being opened, apart from its
// password: damage, or a kind of protection that cannot be re-created
// faithfully.
#include "engine/crypto/error.h"

namespace engine::package_crypto {

using crypto::Damaged;
using crypto::Unsupported;

}  // namespace engine::package_crypto
