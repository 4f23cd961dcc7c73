// The progress of a run under the offscreen platform: the dialog's texts and
// modality, the ways to stop, and a stop in the middle of a window's run.
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "app/run_progress.h"
#include "normalise/messages.h"
#include "normalise/tests/scripted_excel.h"
#include "test_classes.h"
#include "test_support.h"

using app_test::Fixture;

namespace {
constexpr std::chrono::milliseconds kAtOnce{0};
}  // namespace

void RunProgressTest::dialog_data() {
    QTest::addColumn<QString>("stop");
    QTest::newRow("not stopped") << "";
    QTest::newRow("中止 button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("dialog closed") << "close";
}

void RunProgressTest::dialog() {
    QFETCH(QString, stop);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    app::RunProgress progress(&window, "tidybook", kAtOnce);
    QProgressDialog& dialog = progress.Dialog();
    QTest::qWait(50);
    QVERIFY(!dialog.isVisible());  // not before the first workbook

    progress.WorkbookStarting(0, 3, "/data/a.xlsx");
    QTRY_VERIFY(dialog.isVisible());
    QCOMPARE(dialog.parentWidget(), &window);
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    QCOMPARE(dialog.windowTitle(), QString("tidybook"));
    QCOMPARE(dialog.labelText(), QString("1 / 3\na.xlsx"));
    auto* button = dialog.findChild<QPushButton*>();
    QVERIFY(button);
    QCOMPARE(button->text(), QString("中止"));
    progress.WorkbookDone();
    QVERIFY(!progress.CancelRequested());
    progress.WorkbookStarting(1, 3, "/data/予定表.xlsx");
    QCOMPARE(dialog.labelText(), QString("2 / 3\n予定表.xlsx"));
    QCOMPARE(dialog.value(), 1);

    if (stop == "button") QTest::mouseClick(button, Qt::LeftButton);
    if (stop == "escape") QTest::keyClick(&dialog, Qt::Key_Escape);
    if (stop == "close") dialog.close();
    if (!stop.isEmpty()) {
        // The workbook in hand goes on: the dialog stays up and says it is stopping.
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.labelText().startsWith("中止しています"));
        QVERIFY(!button->isEnabled());
        progress.WorkbookDone();
        QVERIFY(progress.CancelRequested());
        QVERIFY(!dialog.isVisible());  // gone before the run's message
        return;
    }
    progress.WorkbookDone();
    QVERIFY(!progress.CancelRequested());
    progress.WorkbookStarting(2, 3, "/data/c.xlsx");
    QCOMPARE(dialog.labelText(), QString("3 / 3\nc.xlsx"));
    QVERIFY(dialog.isVisible());
    progress.WorkbookDone();
    QVERIFY(!dialog.isVisible());  // gone before the completion message
}

void RunProgressTest::stopDuringAWindowRun_data() {
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("中止 button") << false;
    QTest::newRow("window closed") << true;
}

void RunProgressTest::stopDuringAWindowRun() {
    QFETCH(bool, closeWindow);
    Fixture f({"a.xlsx", "b.xlsx", "c.xlsx", "d.xlsx", "e.xlsx"});
    app_test::ProbeMain& w = *f.window;
    w.FormCreate(&w);
    QVERIFY(f.ShowActive());
    // The user stops while the second workbook is in hand.
    normalise::testing::ScriptedExcel excel;
    int started = 0;
    f.servers.Register("Excel.Application", [&] {
        if (++started == 2) {
            if (closeWindow) {
                w.close();
            } else {
                if (auto* dialog = w.findChild<QProgressDialog*>())
                    if (auto* button = dialog->findChild<QPushButton*>()) button->click();
            }
        }
        return excel.Start();
    });
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);

    const std::string folder = f.Folder().toStdString();
    QCOMPARE(excel.opened, (std::vector<std::string>{folder + "/a.xlsx", folder + "/b.xlsx"}));
    QCOMPARE(f.dialogs.messages, (std::vector<std::string>{normalise::CancelledMessage(2, 5, {})}));
    QVERIFY(w.isVisible());
    QCOMPARE(w.writes, 0);
    QVERIFY(!w.findChild<QProgressDialog*>());
    // Once the run is over, the window closes as usual.
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.writes, 1);
}
