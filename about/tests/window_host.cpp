// A stand-in main window for driving the about box and the help window in
// a real X display: a menu with the two commands, wired the way the
// program's main window wires them.
#include "about/about_box.h"
#include "about/help_window.h"
#include "about/tests/reporting_application.h"

#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    ReportingApplication app(argc, argv);
    QMainWindow main;
    main.setWindowTitle("window_host");
    main.resize(640, 400);
    main.move(300, 150);
    int maintop = 0;
    auto* help = new TfrmHelp(&main, [&] { return maintop; });
    auto* about = new TAboutBox(&main);
    QMenu* menu = main.menuBar()->addMenu("Help(&H)");
    menu->addAction("Help(&H)", [&] {
        maintop = main.pos().y();
        help->Show();
    });
    menu->addAction("About(&A)", [&] { about->Show(); });
    main.show();
    return app.exec();
}
