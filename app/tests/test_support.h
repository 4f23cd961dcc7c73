#pragma once
// Shared pieces of the window tests: a temporary home, a recording message
// sink, a main window that records its settings calls, a working folder per
// window, and a way to handle a modal window that a step is about to open.
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frmmain.h"
#include "automation/registry.h"
#include "normalise/testing/fakes.h"
#include "platform/dialogs.h"

namespace app_test {

using RecordingDialogs = normalise::testing::RecordingDialogs;

// HOME and the XDG folders pointed into a temporary folder for the test
// program's life, so that file dialogs' history and every other per-user file
// stay out of the real home. Made before the application object.
class TemporaryHome {
public:
    TemporaryHome();
    bool IsValid() const { return home_.isValid(); }

private:
    QTemporaryDir home_;
};

// TfrmMain with its settings calls observed: how often they ran and what the
// window looked like when Ini_Read ran. Optional actions stand in for the
// settings file.
class ProbeMain : public app::TfrmMain {
public:
    using app::TfrmMain::TfrmMain;
    void Ini_Read(QObject* Sender) override;
    void Ini_Write(QObject* Sender) override;

    int reads = 0;
    int writes = 0;
    QPoint posAtRead;
    QString captionAtRead;
    QString folderBoxAtRead;
    std::function<void()> onRead;
    std::function<void()> onWrite;
};

// A main window whose file list starts in a fresh temporary folder (the list
// shows the working directory it is created in, read once then).
class Fixture {
public:
    // An empty executable path stands for "tidybook" in a temporary folder of
    // its own, where its settings file lives for the length of the test.
    explicit Fixture(const std::string& executablePath = {});
    // With these files (and folders, ending in "/") made before the window.
    explicit Fixture(const QStringList& entries, const std::string& executablePath = {});
    ~Fixture();
    // The settings file of the window's executable.
    QString SettingsFile() const { return QDir(programDir_.path()).filePath("tidybook.INI"); }
    // The folder as the list reports it.
    QString Folder() const { return QDir(dir_.path()).canonicalPath(); }
    // Creates an empty file (relative to the folder).
    void Touch(const QString& relative) const;
    void MakeFolder(const QString& relative) const;
    // Shows the window and waits until it is active.
    bool ShowActive();

    RecordingDialogs dialogs;
    automation::Registry servers;
    std::unique_ptr<ProbeMain> window;

private:
    QString previousCurrent_;
    QTemporaryDir programDir_;
    QTemporaryDir dir_;
};

// Runs `handle` on the next modal window that opens (polling from the event
// loop) and closes it afterwards if `handle` left it open.
void WhenModalOpens(std::function<void(QWidget*)> handle);

// The names of the list box rows, in order.
QStringList Rows(const app::TFileListBox& box);

}  // namespace app_test
