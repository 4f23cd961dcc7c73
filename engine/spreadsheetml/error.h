#pragma once
// A file this format cannot read or write. The message is for the user
// (Japanese); the document puts the file name in front.
#include "platform/error.h"

namespace engine::spreadsheetml {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

// The file is well-formed but not something we may edit.
class Unsupported : public Error {
public:
    using Error::Error;
};

}  // namespace engine::spreadsheetml
