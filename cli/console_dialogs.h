#pragma once
// Message boxes for a console: the program's messages go to standard
// output, error reports to standard error, both in the language given.
#include <ostream>

#include "language/language.h"
#include "platform/dialogs.h"

namespace cli {

class ConsoleDialogs : public platform::Dialogs {
public:
    ConsoleDialogs(std::ostream& out, std::ostream& err, language::Language language)
        : out_(out), err_(err), language_(language) {}
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    // As the run gave it, before translation.
    const std::string& LastMessage() const { return lastMessage_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    language::Language language_;
    std::string lastMessage_;
};

}  // namespace cli
