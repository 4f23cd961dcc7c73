#pragma once
// A failure reported by an automation call. The message is the server's own
// error text; the code lets a caller tell the few failures apart that it
// handles on purpose.
#include <stdexcept>
#include <string>

namespace automation {

enum class ErrorCode {
    Failed,           // the server's own failure (its message says why)
    UnknownName,      // no member of that name
    IndexOutOfRange,  // a collection has no item at that index
    TypeMismatch,     // a value could not be converted
    BadArgumentCount,
    NotAnObject,      // a call on an empty reference
    ClassNotRegistered,
    // The built-in engine's answers at a workbook with a password to open
    // (Excel asks the user itself and raises Failed):
    PasswordRefused,  // no password was given for it, or a wrong one: that workbook is left, the run goes on
    Cancelled,        // the user stopped the run at its password prompt
};

class Error : public std::runtime_error {
public:
    Error(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    ErrorCode code() const { return code_; }

    // The standard texts for the codes above (as a Japanese system words them).
    static Error UnknownName(const std::string& member);
    static Error IndexOutOfRange();
    static Error TypeMismatch();
    static Error BadArgumentCount();
    static Error NotAnObject();

private:
    ErrorCode code_;
};

}  // namespace automation
