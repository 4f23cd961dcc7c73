/*
 * Keeps each message untranslated before printing it, so RunBatch can compare it with the
 * completion message in any language.
 */
#include "cli/console_dialogs.h"

#include "language/catalogue.h"

namespace cli {

void ConsoleDialogs::ShowMessage(const std::string& text) {
    lastMessage_ = text;
    out_ << language::Translate(language_, text) << std::endl;
}

void ConsoleDialogs::ShowError(const std::string& text) {
    err_ << platform::ErrorReportText(language::Translate(language_, text)) << std::endl;
}

}  // namespace cli
