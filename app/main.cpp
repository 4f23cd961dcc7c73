// Start-up: the application, the main window, the help window, the about
// box, then the event loop until the main window closes.
#include <QDir>
#include <QStringList>
#include <memory>

#include "a11y/focus_ring.h"
#include "app/application.h"
#include "app/frmmain.h"
#include "app/start_paths.h"
#include "automation/registry.h"
#include "language/language.h"
#include "servers/excel_server.h"
#ifdef _WIN32
#include "automation/com/apartment.h"
#endif

#if TIDYBOOK_HAVE_ABOUT
#include "about/about_box.h"
#include "about/help_window.h"
#else
#include "app/companion_windows.h"
using app::TAboutBox;
using app::TfrmHelp;
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // Excel is driven from this thread from start-up to exit; made before the
    // application so that it outlives every window.
    automation::com::Apartment apartment;
#endif
    // The language of every text, chosen once for the whole run of the program.
    app::TApplication application(argc, argv, language::SystemLanguage());
    // The keyboard's focus shown on every window while the keyboard is used.
    a11y::KeyboardFocus keyboardFocus(application);

    automation::Registry registry;

    // Paths given at start, taken from the folder the program was started in
    // (read once, here). Qt has taken its own options out.
#ifdef _WIN32
    constexpr bool windowsCommandLine = true;
#else
    constexpr bool windowsCommandLine = false;
#endif
    const QStringList startPaths =
        app::StartPaths(application.arguments().mid(1), QDir::currentPath(), windowsCommandLine);

    app::TfrmMain frmMain(application.Dialogs(), registry, application.applicationFilePath().toStdString());
    // The built-in engine asks the window for a workbook's password to open.
    servers::RegisterExcelApplication(registry, frmMain.Passwords());
    application.Guard([&] { frmMain.FormCreate(&frmMain); });

    // Owned by the main window: in front of it, without taskbar buttons, and
    // gone with it.
    TfrmHelp* frmHelp = nullptr;
    TAboutBox* MyAboutBox = nullptr;
    application.Guard([&] { frmHelp = new TfrmHelp(&frmMain, [&frmMain] { return frmMain.Maintop; }); });
    application.Guard([&] { MyAboutBox = new TAboutBox(&frmMain); });
    frmMain.SetCompanions([frmHelp] { if (frmHelp) frmHelp->Show(); },
                          [MyAboutBox] { if (MyAboutBox) MyAboutBox->Show(); });

    frmMain.show();
    // A folder opened with the program (a file manager's "Open With", a
    // folder dropped on its icon).
    application.Guard([&] { frmMain.OpenStartPaths(startPaths); });
    return application.exec();
}
