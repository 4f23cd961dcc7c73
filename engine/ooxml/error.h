#pragma once
// A workbook the engine cannot read or write. The message is for the user
// (Japanese); callers put the file name in front.
#include "platform/error.h"

namespace engine::ooxml {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

// XML refused for safety (a DTD or an entity declaration), not damaged.
class UnsafeXml : public Error {
public:
    using Error::Error;
};

}  // namespace engine::ooxml
