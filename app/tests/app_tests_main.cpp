// Runs the window tests in one application object, as the program has one.
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "app/application.h"
#include "test_classes.h"

int main(int argc, char** argv) {
    // File dialogs keep their history under the configuration folder; keep
    // it and every other per-user file inside a temporary home.
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());

    app::TApplication application(argc, argv);
    // Windows are opened and closed one test after another; closing the
    // last one must not end the application.
    application.setQuitOnLastWindowClosed(false);

    int failures = 0;
    {
        TypedCharacterTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        MainWindowTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        SettingsWindowTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        RunProgressTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        PasswordDialogTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
