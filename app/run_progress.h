#pragma once
// The progress of a run in the main window. The run stays on the window's
// thread (Excel's calls belong to its single-threaded apartment), so events
// are let through between workbooks: the window keeps painting, and a
// dialog modal to it appears once the run has lasted about half a second,
// showing "n / total", the workbook in hand and a "中止" button. Stopping
// takes effect before the next workbook; the one in hand always finishes.
#include <QProgressDialog>
#include <chrono>
#include <string>

#include "normalise/run_services.h"

namespace app {

class RunProgress {
public:
    static constexpr std::chrono::milliseconds kShowAfter{500};

    // `window` is the one the dialog is modal to; `title` its caption.
    RunProgress(QWidget* window, const QString& title, std::chrono::milliseconds showAfter = kShowAfter);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // Hooks this object into a run's services.
    void Attach(normalise::RunServices& services);

    // The run's hooks.
    void WorkbookStarting(int index, int count, const std::string& path);
    void WorkbookDone();
    bool CancelRequested();

    // What the 中止 button does; also the window's answer to being closed
    // during a run.
    void RequestCancel();
    // The user stopped the run at a workbook's password prompt: the run ends
    // before that workbook, so the dialog goes at once.
    void StopAtPrompt();
    // Shows the dialog now, not after its wait: a question about the
    // workbook in hand goes above it, and it must not appear over that later.
    void ShowNow();

    QProgressDialog& Dialog() { return *dialog_; }

private:
    // Lets the window paint and the dialog take clicks. User input for the
    // window waits while the dialog is not yet shown, so that nothing
    // changes the list or starts another run under this one.
    void Pump();
    // Hidden before the run's last message.
    void Close();

    QProgressDialog* dialog_;  // owned by the window, deleted with this object
    int index_ = 0;
    int count_ = 0;
    bool cancelled_ = false;
};

}  // namespace app
