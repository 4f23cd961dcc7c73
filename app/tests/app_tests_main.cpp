// Runs the window tests in one application object, as the program has one.
#include <QTest>
#include <cstdlib>

#include "app/application.h"
#include "test_support.h"
#include "test_classes.h"

int main(int argc, char** argv) {
    const app_test::TemporaryHome home;
    if (!home.IsValid()) return 2;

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
