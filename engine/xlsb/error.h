#pragma once
// A binary workbook the engine cannot read. The message is for the user
// (Japanese); callers put the part and the file name in front.
#include "platform/error.h"

namespace engine::xlsb {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace engine::xlsb
