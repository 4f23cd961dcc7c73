#include "app/run_progress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

#include "platform/paths.h"

namespace app {

namespace {

constexpr const char* kWindowName = QT_TRANSLATE_NOOP("app::RunProgress", "進行状況");
constexpr const char* kBarName = QT_TRANSLATE_NOOP("app::RunProgress", "保存したブック");
constexpr const char* kCancelCaption = QT_TRANSLATE_NOOP("app::RunProgress", "中止");
constexpr const char* kStopping =
    QT_TRANSLATE_NOOP("app::RunProgress", "中止しています…\n処理中のブックが終わると止まります。");

QString Tr(const char* text) { return QCoreApplication::translate("app::RunProgress", text); }

// Escape and the title bar's close button ask to stop, like the 中止
// button, instead of hiding the dialog while the run goes on.
class StopDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void reject() override { emit canceled(); }
};

}  // namespace

RunProgress::RunProgress(QWidget* window, const QString& title, std::chrono::milliseconds showAfter)
    : dialog_(new StopDialog(window)) {
    dialog_->setWindowTitle(title);
    // Its caption is the program's; a screen reader names it for what it shows.
    dialog_->setAccessibleName(Tr(kWindowName));
    if (auto* bar = dialog_->findChild<QProgressBar*>()) bar->setAccessibleName(Tr(kBarName));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setCancelButtonText(Tr(kCancelCaption));
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(static_cast<int>(showAfter.count()));
    // By default a cancel hides the dialog at once; here it stays up until
    // the workbook in hand is finished.
    // (Qt makes that connection by name, so only a disconnection by name undoes it.)
    QObject::disconnect(dialog_, SIGNAL(canceled()), dialog_, SLOT(cancel()));
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [this] { RequestCancel(); });
    // The dialog times its appearance from its creation; the run's time
    // starts with its first workbook (a zoom message may come first).
    dialog_->reset();
}

RunProgress::~RunProgress() { delete dialog_; }

void RunProgress::Attach(normalise::RunServices& services) {
    services.workbookStarting = [this](int index, int count, const std::string& path) {
        WorkbookStarting(index, count, path);
    };
    services.workbookDone = [this](const std::string&, const normalise::SaveStep&) { WorkbookDone(); };
    services.cancelRequested = [this] { return CancelRequested(); };
}

void RunProgress::WorkbookStarting(int index, int count, const std::string& path) {
    index_ = index;
    count_ = count;
    if (index == 0) dialog_->setRange(0, count);  // starts the half-second wait
    dialog_->setLabelText(QStringLiteral("%1 / %2\n%3")
                              .arg(index + 1)
                              .arg(count)
                              .arg(QString::fromStdString(platform::ExtractFileName(path))));
    dialog_->setValue(index);
    Pump();
}

void RunProgress::WorkbookDone() {
    dialog_->setValue(index_ + 1);
    if (index_ + 1 == count_) Close();
}

bool RunProgress::CancelRequested() {
    Pump();
    if (cancelled_) Close();
    return cancelled_;
}

void RunProgress::RequestCancel() {
    if (cancelled_) return;
    cancelled_ = true;
    dialog_->setLabelText(Tr(kStopping));
    if (auto* button = dialog_->findChild<QPushButton*>()) button->setEnabled(false);
}

void RunProgress::Pump() {
    QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
}

void RunProgress::Close() {
    dialog_->hide();
    // No late appearance behind the run's last message.
    dialog_->reset();
}

}  // namespace app
