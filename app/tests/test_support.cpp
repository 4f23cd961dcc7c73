/*
 * Gives a window test its surroundings: environment variables, a working folder, an observed
 * window and a poller for modal windows. A Fixture fills its temporary folder, makes it the
 * working directory and only then creates the window. The working directory belongs to the whole
 * process, so overlapping Fixtures must end in reverse order for the first directory to come back.
 */
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace app_test {

TemporaryHome::TemporaryHome() {
    // Without a folder the environment stays as it was; IsValid() tells the caller.
    if (!home_.isValid()) return;
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home_.path().toUtf8());
}

void ProbeMain::Ini_Read(QObject* Sender) {
    ++reads;
    // Noted before the inherited call, so these hold the window's state before that call can
    // change it.
    posAtRead = pos();
    captionAtRead = windowTitle();
    folderBoxAtRead = EditFileDir->text();
    app::TfrmMain::Ini_Read(Sender);
    if (onRead) onRead();
}

void ProbeMain::Ini_Write(QObject* Sender) {
    ++writes;
    app::TfrmMain::Ini_Write(Sender);
    if (onWrite) onWrite();
}

Fixture::Fixture(const std::string& executablePath) : Fixture(QStringList(), executablePath) {}

Fixture::Fixture(const QStringList& entries, const std::string& executablePath)
    : previousCurrent_(QDir::currentPath()) {
    for (const QString& entry : entries) {
        if (entry.endsWith('/')) {
            MakeFolder(entry);
        } else {
            if (entry.contains('/')) MakeFolder(QFileInfo(entry).path());
            Touch(entry);
        }
    }
    QDir::setCurrent(dir_.path());
    const std::string program =
        executablePath.empty() ? QDir(programDir_.path()).filePath("tidybook").toStdString() : executablePath;
    window = std::make_unique<ProbeMain>(dialogs, servers, program);
}

Fixture::~Fixture() {
    // The window goes while its folder is still current; the folders themselves are removed after
    // this body, once the process has left them.
    window.reset();
    QDir::setCurrent(previousCurrent_);
}

void Fixture::Touch(const QString& relative) const {
    QFile file(QDir(dir_.path()).filePath(relative));
    file.open(QIODevice::WriteOnly);
}

void Fixture::MakeFolder(const QString& relative) const { QDir(dir_.path()).mkpath(relative); }

bool Fixture::ShowActive() {
    window->show();
    return QTest::qWaitForWindowActive(window.get());
}

void WhenModalOpens(std::function<void(QWidget*)> handle) {
    auto* timer = new QTimer(qApp);
    auto left = std::make_shared<int>(250);  // about 5 s
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, left] {
        QWidget* modal = QApplication::activeModalWidget();
        // Only polls that find no modal window count down: 250 polls of 20 ms, then it gives up
        // without calling the handler.
        if (!modal && --*left > 0) return;
        // Stopped before the handler runs, since a handler that spins the event loop would
        // otherwise be entered again by the next tick.
        timer->stop();
        timer->deleteLater();
        if (!modal) return;
        handle(modal);
        if (modal->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    timer->start(20);
}

QStringList Rows(const app::TFileListBox& box) {
    QStringList rows;
    for (int i = 0; i < box.count(); ++i) rows << box.item(i)->text();
    return rows;
}

}  // namespace app_test
