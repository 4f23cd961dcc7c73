#pragma once
// A stream that could not be set up or compressed: memory exhausted, or a
// library that refused. The message is for the user (Japanese).
#include "platform/error.h"

namespace engine::deflate {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace engine::deflate
