#pragma once
// Message boxes for a console: the program's messages go to standard
// output, error reports to standard error.
#include <ostream>

#include "platform/dialogs.h"

namespace cli {

class ConsoleDialogs : public platform::Dialogs {
public:
    ConsoleDialogs(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    const std::string& LastMessage() const { return lastMessage_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::string lastMessage_;
};

}  // namespace cli
