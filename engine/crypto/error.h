#pragma once
// What stops an encrypted workbook from being opened or written back, apart
// from its password; both codecs raise these. Messages are the user's reason.
#include "platform/error.h"

namespace engine::crypto {

// Encryption records or streams that do not hold what their kind says: the
// file is damaged. The message is the detail.
class Damaged : public platform::Error {
public:
    using platform::Error::Error;
};

// Encrypted in a way that cannot be opened or written back faithfully.
class Unsupported : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace engine::crypto
