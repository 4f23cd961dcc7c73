#include "cli/console_dialogs.h"

namespace cli {

void ConsoleDialogs::ShowMessage(const std::string& text) { out_ << text << std::endl; }

void ConsoleDialogs::ShowError(const std::string& text) {
    errorShown_ = true;
    err_ << platform::ErrorReportText(text) << std::endl;
}

}  // namespace cli
