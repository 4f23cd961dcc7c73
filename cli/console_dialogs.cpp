#include "cli/console_dialogs.h"

namespace cli {

void ConsoleDialogs::ShowMessage(const std::string& text) {
    lastMessage_ = text;
    out_ << text << std::endl;
}

void ConsoleDialogs::ShowError(const std::string& text) {
    err_ << platform::ErrorReportText(text) << std::endl;
}

}  // namespace cli
