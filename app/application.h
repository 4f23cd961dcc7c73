#pragma once
// The application object: the program's and Qt's own texts in the chosen
// language, the message boxes, and the one place where failures that leave
// an event handler are reported, after which the event loop goes on.
#include <QApplication>
#include <QTranslator>
#include <memory>

#include "app/message_dialogs.h"
#include "language/language.h"

namespace app {

class TApplication : public QApplication {
    Q_OBJECT
public:
    // Japanese is the language the program is written in: nothing is loaded
    // for its own texts. For English its translations (tidybook_en.qm) are
    // loaded from beside the executable or from the installed share folder.
    TApplication(int& argc, char** argv, language::Language language = language::Language::Japanese);
    ~TApplication() override;

    // Delivers every event; a failure escaping the receiver's handler goes
    // to the default error report and the event counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // The default error report for the failure being handled; call it only
    // from within a catch block. Never throws.
    void HandleException() noexcept;

    // Runs `step` (a window's creation, say); a failure leaving it is
    // reported as one from an event handler would be, and start-up goes on.
    template <class F>
    void Guard(F&& step) noexcept {
        try {
            step();
        } catch (...) {
            HandleException();
        }
    }

    // Message boxes captioned with the application title.
    MessageDialogs& Dialogs() { return *dialogs_; }
    // Where the default error report goes (the message boxes unless changed).
    void SetErrorReport(platform::Dialogs& report) { errorReport_ = &report; }

private:
    QTranslator qtTexts_;
    QTranslator programTexts_;
    std::unique_ptr<MessageDialogs> dialogs_;
    platform::Dialogs* errorReport_;
};

}  // namespace app
