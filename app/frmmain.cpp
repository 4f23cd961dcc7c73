#include "app/frmmain.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/application.h"
#include "app/centring.h"
#include "app/run_progress.h"
#include "app/window_passwords.h"
#include "listing/wildcard.h"
#include "normalise/batch_exe.h"
#include "platform/app_title.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace app {

namespace {
constexpr const char* kFolderNotFound = QT_TRANSLATE_NOOP("app::TfrmMain", "フォルダが見つかりません");
constexpr const char* kFolderDialogTitle = QT_TRANSLATE_NOOP("app::TfrmMain", "フォルダの指定");
constexpr const char* kStartPathMissing =
    QT_TRANSLATE_NOOP("app::TfrmMain", "起動時に指定された '%1' が見つかりません");
constexpr const char* kStartPathNotFolder =
    QT_TRANSLATE_NOOP("app::TfrmMain", "起動時に指定された '%1' はフォルダでもブックでもありません");
constexpr const char* kStartPathsNotOneFolder =
    QT_TRANSLATE_NOOP("app::TfrmMain", "起動時に指定されたものは1つのフォルダではありません");
constexpr const char* kCannotWriteSettings = QT_TRANSLATE_NOOP("app::TfrmMain", "設定ファイルに書き込めません");

// Marks a run as in progress for as long as it lasts, whichever way it ends.
class RunInProgress {
public:
    RunInProgress(RunProgress*& slot, RunProgress& run) : slot_(slot) { slot_ = &run; }
    ~RunInProgress() { slot_ = nullptr; }
    RunInProgress(const RunInProgress&) = delete;
    RunInProgress& operator=(const RunInProgress&) = delete;

private:
    RunProgress*& slot_;
};
}  // namespace

TfrmMain::TfrmMain(platform::Dialogs& dialogs, const automation::Registry& servers, std::string executablePath,
                   QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      servers_(servers),
      executablePath_(std::move(executablePath)),
      passwords_(std::make_shared<WindowPasswords>(this)) {
    setupUi(this);
    // A single, non-sizeable border: system menu, minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The client area keeps its designed size below the menu bar; the window fits round both.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FitToDesktop();
    SetUpAccess();

    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Enter on a focused push button clicks that button.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);

    connect(BtnFileDir, &QPushButton::clicked, this, [this] { BtnFileDirClick(BtnFileDir); });
    connect(BtnFile, &QPushButton::clicked, this, [this] { BtnFileClick(BtnFile); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(En1, &QAction::triggered, this, [this] { En1Click(En1); });
    connect(HelpH2, &QAction::triggered, this, [this] { HelpH2Click(HelpH2); });
    connect(AboutA1, &QAction::triggered, this, [this] { AboutA1Click(AboutA1); });
    connect(RadioButtonZoom1, &TRadioButton::Click, this, [this] { RadioButtonZoom1Click(RadioButtonZoom1); });
    connect(RadioButtonZoom2, &TRadioButton::Click, this, [this] { RadioButtonZoom2Click(RadioButtonZoom2); });
    connect(RadioButtonZoom3, &TRadioButton::Click, this, [this] { RadioButtonZoom3Click(RadioButtonZoom3); });
    EditZoom->OnKeyPress = [this](QObject* sender, char16_t& key) { EditZoomKeyPress(sender, key); };

    // A folder dragged from a file manager goes to the window wherever it is
    // dropped; the edit boxes would take its name as text instead.
    setAcceptDrops(true);
    EditFileDir->setAcceptDrops(false);
    EditZoom->setAcceptDrops(false);

    // The first tab stop has the focus when the window is first activated.
    BtnFileDir->setFocus();
    // The outer size is needed before the window is first shown (centring).
    layout()->activate();
}

TfrmMain::~TfrmMain() = default;

std::shared_ptr<engine::passwords::PasswordSource> TfrmMain::Passwords() const { return passwords_; }

void TfrmMain::SetCompanions(std::function<void()> showHelp, std::function<void()> showAbout) {
    showHelp_ = std::move(showHelp);
    showAbout_ = std::move(showAbout);
}

void TfrmMain::FormCreate(QObject* /*Sender*/) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    move(CentredPosition(screen->geometry().size(), frameGeometry().size()));
    KeepInsideWorkArea();
    setWindowTitle(QString::fromStdString(platform::ExtractFileName(executablePath_)));
    Ini_Read(this);
    EditFileDir->setText(QString::fromStdString(FileListBoxExe->List().Directory()));
}

void TfrmMain::FormClose(QObject* /*Sender*/) { Ini_Write(this); }

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Events reach the window between the workbooks of a run; closing it then
    // would end the program under the run.
    if (running_) {
        running_->RequestCancel();
        event->ignore();
        return;
    }
    // Settings that cannot be written are reported, and the window closes all
    // the same: a write-protected folder must not trap the user in the program.
    try {
        FormClose(this);
    } catch (...) {
        if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
            application->HandleException();
        else
            dialogs_.ShowError(tr(kCannotWriteSettings).toStdString());
    }
    event->accept();
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    // Controls that do not use Enter pass it on to here; push buttons use it themselves.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && BitBtn1->isEnabled() && BitBtn1->isVisible()) {
        event->accept();
        BitBtn1->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

QString TfrmMain::NamedFolder(const QStringList& paths) const {
    const std::vector<std::string> masks = listing::SplitMask(FileListBoxExe->List().Mask());
    std::string folder;
    for (const QString& path : paths) {
        // The core's own look at the path: shares and long paths included.
        const std::string item = QDir::toNativeSeparators(path).toStdString();
        std::string named;
        switch (platform::StatusOf(item).kind) {
            case platform::EntryKind::Folder:
                named = platform::NormalPath(item);
                break;
            case platform::EntryKind::File: {
                const std::string name = platform::ExtractFileName(platform::NormalPath(item));
                const bool workbook = std::any_of(masks.begin(), masks.end(), [&](const std::string& mask) {
                    return listing::MatchesWildcard(name, mask);
                });
                if (!workbook) return {};
                named = platform::ParentPath(item);
                break;
            }
            default:
                return {};
        }
        // Several items are taken only when they all name the same folder.
        if (!folder.empty() && platform::PathKey(named) != platform::PathKey(folder)) return {};
        folder = named;
    }
    return QDir::fromNativeSeparators(QString::fromStdString(folder));
}

QString TfrmMain::DroppedFolder(const QMimeData* data) const {
    // Not while a run goes on: the list is what the run walks.
    if (running_ || !data || !data->hasUrls()) return {};
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        paths.push_back(url.toLocalFile());
    }
    return NamedFolder(paths);
}

void TfrmMain::TakeFolder(const QString& folder) {
    // As the folder dialog's choice, and read again even when it is the
    // folder already listed: the user may have just put workbooks into it.
    EditFileDir->setText(QDir::toNativeSeparators(folder));
    listing::FileList& list = FileListBoxExe->List();
    list.ApplyFilePath(EditFileDir->text().toStdString());
    list.Update();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFolder(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedFolder(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QString folder = DroppedFolder(event->mimeData());
    if (folder.isEmpty()) return;
    event->acceptProposedAction();
    TakeFolder(folder);
}

void TfrmMain::OpenStartPaths(const QStringList& paths) {
    if (paths.isEmpty()) return;
    const QString folder = NamedFolder(paths);
    if (folder.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(paths.front());
        QString message;
        if (paths.size() > 1) message = tr(kStartPathsNotOneFolder);
        else if (platform::StatusOf(shown.toStdString()).kind == platform::EntryKind::Missing)
            message = tr(kStartPathMissing).arg(shown);
        else message = tr(kStartPathNotFolder).arg(shown);
        dialogs_.ShowMessage(message.toStdString());
        return;
    }
    try {
        TakeFolder(folder);
    } catch (...) {
        // A folder that cannot be listed: the folder box shows the list's
        // folder again, and the reason goes to the error report.
        EditFileDir->setText(QString::fromStdString(FileListBoxExe->List().Directory()));
        throw;
    }
}

void TfrmMain::BtnFileDirClick(QObject* /*Sender*/) {
    // Opened at the user's home rather than the listed folder: the dialog
    // preselects nothing.
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr(kFolderDialogTitle), QDir::homePath(),
        QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (folder.isEmpty()) return;
    EditFileDir->setText(QDir::toNativeSeparators(folder));
    FileListBoxExe->List().ApplyFilePath(EditFileDir->text().toStdString());
}

void TfrmMain::BtnFileClick(QObject* /*Sender*/) {
    listing::FileList& list = FileListBoxExe->List();
    try {
        list.ApplyFilePath(EditFileDir->text().toStdString());
    } catch (const std::exception&) {
        EditFileDir->setText(QString::fromStdString(list.Directory()));
        dialogs_.ShowMessage(tr(kFolderNotFound).toStdString());
    }
    list.Update();
}

normalise::RunOptions TfrmMain::CurrentRunOptions() const {
    normalise::OptionButtons buttons;
    buttons.RadioButtonSheet1 = RadioButtonSheet1->Checked();
    buttons.RadioButtonA11 = RadioButtonA11->Checked();
    buttons.RadioButtonBook1 = RadioButtonBook1->Checked();
    buttons.RadioButtonBook2 = RadioButtonBook2->Checked();
    buttons.RadioButtonBook3 = RadioButtonBook3->Checked();
    buttons.RadioButtonZoom1 = RadioButtonZoom1->Checked();
    buttons.RadioButtonZoom3 = RadioButtonZoom3->Checked();
    return normalise::RunOptionsFromButtons(buttons, EditZoom->text().toStdString());
}

void TfrmMain::BitBtn1Click(QObject* /*Sender*/) {
    const QString title = QString::fromStdString(platform::ApplicationTitle(executablePath_));
    RunProgress progress(this, title);
    normalise::RunServices services{servers_, dialogs_};
    progress.Attach(services);
    const RunInProgress running(running_, progress);
    // The passwords typed during the run live as long as it does.
    const WindowPasswords::Run passwords(*passwords_, progress, title);
    normalise::Batch_Exe(FileListBoxExe->List(), CurrentRunOptions(), services);
}

void TfrmMain::AboutA1Click(QObject* /*Sender*/) {
    if (showAbout_) showAbout_();
}

void TfrmMain::HelpH2Click(QObject* /*Sender*/) {
    Maintop = y();  // the outer top edge, as the help window expects
    if (showHelp_) showHelp_();
}

void TfrmMain::En1Click(QObject* /*Sender*/) { close(); }

void TfrmMain::RadioButtonZoom1Click(QObject* /*Sender*/) { EditZoom->setEnabled(false); }

void TfrmMain::RadioButtonZoom2Click(QObject* /*Sender*/) { EditZoom->setEnabled(false); }

void TfrmMain::RadioButtonZoom3Click(QObject* /*Sender*/) { EditZoom->setEnabled(true); }

void TfrmMain::EditZoomKeyPress(QObject* /*Sender*/, char16_t& Key) {
    // Backspace, Enter and the digits pass; every other typed character is discarded.
    if (Key == u'\b' || Key == u'\r' || (Key >= u'0' && Key <= u'9')) return;
    Key = 0;
}

}  // namespace app
