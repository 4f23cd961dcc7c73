#pragma once
// The program's message boxes: its own messages and the default error
// report, captioned with the application title. Texts of the core (the run's
// messages, failures) are shown in the chosen language.
#include <QString>

#include "language/language.h"
#include "platform/dialogs.h"

namespace app {

class MessageDialogs : public platform::Dialogs {
public:
    MessageDialogs(const std::string& title, language::Language language);
    // Modal, an OK button, no icon.
    void ShowMessage(const std::string& text) override;
    // Modal, an OK button, the error icon, ErrorReportText(text).
    void ShowError(const std::string& text) override;

    const QString& Title() const { return title_; }

private:
    QString title_;
    language::Language language_;
};

}  // namespace app
