#pragma once
// What stops an encrypted package from being opened, apart from its
// password: damage (Damaged), or a kind of protection that cannot be
// re-created faithfully (Unsupported). Messages are the user's reason.
#include "platform/error.h"

namespace engine::package_crypto {

class Damaged : public platform::Error {
public:
    using platform::Error::Error;
};

class Unsupported : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace engine::package_crypto
