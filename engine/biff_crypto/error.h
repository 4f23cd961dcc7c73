#pragma once
// What the encryption of an .xls tells a caller that cannot go on.
#include "platform/error.h"

namespace engine::biff_crypto {

// A FILEPASS record or `encryption` stream that does not hold what its kind
// says: the file is damaged. The message is the detail.
class Damaged : public platform::Error {
public:
    using platform::Error::Error;
};

// Encrypted in a way that cannot be opened or written back safely. The
// message is the reason, for the user.
class Unsupported : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace engine::biff_crypto
