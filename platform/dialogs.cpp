#include "platform/dialogs.h"

namespace platform {

std::string ErrorReportText(const std::string& message) {
    if (message.empty()) return message;
    // Any byte of a multi-byte UTF-8 sequence is above '.', so the last byte
    // decides exactly as the last character's code would.
    const auto last = static_cast<unsigned char>(message.back());
    if (last <= static_cast<unsigned char>('.')) return message;
    return message + ".";
}

}  // namespace platform
