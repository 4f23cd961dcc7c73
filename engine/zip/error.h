#pragma once
// A damaged, hostile or unsupported archive. The message is for the user
// (Japanese); the caller prefixes the file name.
#include "platform/error.h"

namespace engine::zip {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace engine::zip
