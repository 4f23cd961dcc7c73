/*
 * Keeps the passwords of a run and asks for new ones on the window's thread. A Run lends its
 * progress and caption for its lifetime and empties the list at its end. In between, Known hands
 * out what has opened a workbook so far, Ask shows the dialog, and Opened adds a password that
 * worked. The mutex is not held while a dialog is open, as its event loop can last indefinitely.
 */
#include "app/window_passwords.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>

#include "app/password_dialog.h"
#include "app/run_progress.h"

namespace app {

using engine::crypto::SecretString;
using engine::passwords::Answer;

WindowPasswords::WindowPasswords(QWidget* window) : window_(window) {}

WindowPasswords::Run::Run(WindowPasswords& passwords, RunProgress& progress, QString title) : passwords_(passwords) {
    const std::lock_guard lock(passwords_.mutex_);
    passwords_.progress_ = &progress;
    passwords_.title_ = std::move(title);
}

WindowPasswords::Run::~Run() {
    const std::lock_guard lock(passwords_.mutex_);
    passwords_.progress_ = nullptr;
    // Clearing destroys the elements but keeps the vector's capacity, hence the request to shrink
    // after it.
    passwords_.passwords_.clear();  // each one wipes itself
    passwords_.passwords_.shrink_to_fit();
}

std::vector<SecretString> WindowPasswords::Known() {
    const std::lock_guard lock(mutex_);
    // A copy, so the caller can go through it without the lock while Opened adds to the list.
    return passwords_;
}

void WindowPasswords::Opened(const SecretString& password) {
    const std::lock_guard lock(mutex_);
    if (std::find(passwords_.begin(), passwords_.end(), password) == passwords_.end()) passwords_.push_back(password);
}

Answer WindowPasswords::Ask(const std::filesystem::path& workbook, bool wrongBefore) {
    if (!window_) return {Answer::Kind::None, {}};
    // A blocking queued call to the caller's own thread would deadlock, so that case goes straight
    // to the dialog.
    if (QThread::currentThread() == window_->thread()) return AskHere(workbook, wrongBefore);
    Answer answer;
    // Capturing by reference works because the caller stays blocked here until the lambda has
    // returned.
    QMetaObject::invokeMethod(
        window_, [&] { answer = AskHere(workbook, wrongBefore); }, Qt::BlockingQueuedConnection);
    return answer;
}

Answer WindowPasswords::AskHere(const std::filesystem::path& workbook, bool wrongBefore) {
    // Above the progress dialog, which waits meanwhile (shown now, so that
    // it cannot come up over the question later).
    QWidget* parent = window_;
    if (progress_) {
        progress_->ShowNow();
        if (progress_->Dialog().isVisible()) parent = &progress_->Dialog();
    }
    TPasswordDialog dialog(parent, title_.isEmpty() ? window_->windowTitle() : title_, workbook, wrongBefore);
    Answer answer = dialog.Ask();
    // 中止 stops the run before this workbook, as the progress dialog's does.
    if (answer.kind == Answer::Kind::Stop && progress_) progress_->StopAtPrompt();
    return answer;
}

}  // namespace app
