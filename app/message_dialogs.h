#pragma once
// The program's message boxes: its own messages and the default error
// report, captioned with the application title.
#include <QString>

#include "platform/dialogs.h"

namespace app {

class MessageDialogs : public platform::Dialogs {
public:
    explicit MessageDialogs(const std::string& title);
    // Modal, an OK button, no icon.
    void ShowMessage(const std::string& text) override;
    // Modal, an OK button, the error icon, ErrorReportText(text).
    void ShowError(const std::string& text) override;

    const QString& Title() const { return title_; }

private:
    QString title_;
};

}  // namespace app
