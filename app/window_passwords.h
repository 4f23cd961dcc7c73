#pragma once
// The passwords of one run of the window: asked for in a dialog when a
// workbook with a password to open comes that no password of the run opens,
// tried first, silently, on the run's next such workbooks, and forgotten
// (wiped) when the run ends. The run goes on on the window's thread; a call
// from another thread is carried over to it and waits for the answer.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/passwords/password_source.h"

namespace app {

class RunProgress;

class WindowPasswords : public engine::passwords::PasswordSource {
public:
    // The dialogs are modal to `window` (or to the progress dialog while it shows).
    explicit WindowPasswords(QWidget* window);

    // For the length of a run: its progress (stopped with the run at 中止)
    // and the dialogs' caption. The run's passwords are forgotten at its end.
    class Run {
    public:
        Run(WindowPasswords& passwords, RunProgress& progress, QString title);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        WindowPasswords& passwords_;
    };

    std::vector<engine::crypto::SecretString> Known() override;
    engine::passwords::Answer Ask(const std::filesystem::path& workbook, bool wrongBefore) override;
    void Opened(const engine::crypto::SecretString& password) override;

private:
    engine::passwords::Answer AskHere(const std::filesystem::path& workbook, bool wrongBefore);

    QPointer<QWidget> window_;
    RunProgress* progress_ = nullptr;
    QString title_;
    std::mutex mutex_;
    std::vector<engine::crypto::SecretString> passwords_;  // of the run, in the order they opened a workbook
};

}  // namespace app
