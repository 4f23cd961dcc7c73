#pragma once
// A failure with a message meant for the user (UTF-8, usually Japanese).
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
