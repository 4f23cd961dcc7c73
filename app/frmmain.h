#pragma once
// The main window: the target folder and its workbooks, the four option
// groups with the zoom box, the run and close buttons, and the menu.
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <string>

#include "automation/registry.h"
#include "normalise/run_options.h"
#include "platform/dialogs.h"
#include "ui_frmmain.h"

namespace app {

class RunProgress;

// The controls are public members named as designed (frmmain.ui), e.g.
// EditFileDir, RadioButtonZoom3, FileListBoxExe.
class TfrmMain : public QMainWindow, public Ui::TfrmMain {
    Q_OBJECT
public:
    // `dialogs` shows the program's messages, `servers` provides
    // "Excel.Application" to a run, `executablePath` gives the caption.
    TfrmMain(platform::Dialogs& dialogs, const automation::Registry& servers, std::string executablePath,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The main window's top at the last Help command; read by the help window.
    std::int32_t Maintop = 0;

    // How Help and About show their windows (modeless, brought to the
    // front); set once both windows exist.
    void SetCompanions(std::function<void()> showHelp, std::function<void()> showAbout);

    // Event handlers. FormCreate is run by the program right after the
    // window is constructed (the window's creation); the others are wired
    // to their controls.
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void BtnFileDirClick(QObject* Sender);
    void BtnFileClick(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void AboutA1Click(QObject* Sender);
    void HelpH2Click(QObject* Sender);
    void En1Click(QObject* Sender);
    void RadioButtonZoom1Click(QObject* Sender);
    void RadioButtonZoom2Click(QObject* Sender);
    void RadioButtonZoom3Click(QObject* Sender);
    void EditZoomKeyPress(QObject* Sender, char16_t& Key);

    // The paths the program was started with (a folder opened with it from a
    // file manager, or dropped on its icon): a folder, or workbooks of one
    // folder, become the target as the folder button's choice would; nothing
    // runs. Anything else is reported and changes nothing. Called once the
    // window is shown.
    void OpenStartPaths(const QStringList& paths);

    // The settings file: read during FormCreate, written on every close.
    virtual void Ini_Read(QObject* Sender);
    virtual void Ini_Write(QObject* Sender);

    // What a run would use now: the four groups and the zoom box.
    normalise::RunOptions CurrentRunOptions() const;

protected:
    // Writes the settings; a failure there is reported and the window still
    // closes. During a run the window stays and the run is asked to stop.
    void closeEvent(QCloseEvent* event) override;
    // Enter anywhere but on a push button clicks the default button BitBtn1.
    void keyPressEvent(QKeyEvent* event) override;
    // A folder dropped from a file manager, or workbooks of one folder, make
    // that folder the target as the folder dialog would; anything else is
    // refused without a word. Nothing runs.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The design grown with the desktop's text and fitted into the screen's
    // work area, and what assistive technology is told of each control
    // (frmmain_access.cpp).
    void FitToDesktop();
    void SetUpAccess();
    // Moved as little as needed for the whole window, title bar and borders
    // included, to lie in the work area (never over the task bar).
    void KeepInsideWorkArea();

    // The folder that dropped `data` names, or empty when it names none.
    QString DroppedFolder(const QMimeData* data) const;
    // The one folder that `paths` name (folders, or workbooks meaning their
    // folder), or empty when they name none or several.
    QString NamedFolder(const QStringList& paths) const;
    // Makes `folder` the target as the folder dialog's choice, read again.
    void TakeFolder(const QString& folder);

    platform::Dialogs& dialogs_;
    const automation::Registry& servers_;
    std::string executablePath_;
    std::function<void()> showHelp_;
    std::function<void()> showAbout_;
    RunProgress* running_ = nullptr;  // the run in progress, if any
};

}  // namespace app
