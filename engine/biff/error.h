#pragma once
// A damaged, hostile or unsupported workbook stream. The message is the
// reason only (Japanese); the document adds the file's name.
#include "platform/error.h"

namespace engine::biff {

class Error : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace engine::biff
