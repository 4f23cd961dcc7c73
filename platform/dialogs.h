#pragma once
// The two ways the program talks to the user: its own messages and the
// application's default error report. The windowed program shows message
// boxes; tests and the command-line tool record or print.
#include <string>

namespace platform {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message with an OK button and no icon; returns when dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // The default error report for a failure nobody handled. `text` is the
    // failure's message as raised; implementations show ErrorReportText(text).
    virtual void ShowError(const std::string& text) = 0;
};

// The text the default error report shows: a full stop is appended unless
// the message already ends in a character whose code is at most that of ".".
std::string ErrorReportText(const std::string& message);

}  // namespace platform
