// The settings file through the real main window: what a file restores at
// creation and what a close writes.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/application.h"
#include "app/centring.h"
#include "test_classes.h"
#include "test_support.h"

using app_test::Fixture;
using app_test::RecordingDialogs;

namespace {

// The cast is unchecked: each test here relies on the test program having created a TApplication
// as its one application object.
app::TApplication& App() { return *static_cast<app::TApplication*>(qApp); }

// Writes the text as UTF-8, replacing what the file held. Without the Text flag, "\n" stays a
// single byte on each platform.
void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// A file that cannot be opened gives a null string, which QCOMPARE treats as equal to an empty
// one.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The names of the selected radio buttons, in the window's order.
QStringList Selected(const app::TfrmMain& w) {
    // The lists are compared with their order, so an expected list must name its buttons in the
    // order used here: sheet, A1, view, zoom. A group with nothing selected simply adds no name.
    QStringList names;
    for (const app::TRadioButton* b :
         {w.RadioButtonSheet1, w.RadioButtonSheet2, w.RadioButtonA11, w.RadioButtonA12, w.RadioButtonBook1,
          w.RadioButtonBook2, w.RadioButtonBook3, w.RadioButtonBook4, w.RadioButtonZoom1, w.RadioButtonZoom2,
          w.RadioButtonZoom3})
        if (b->Checked()) names << b->objectName();
    return names;
}

// One button for each of the four groups: the selection expected wherever the settings file gives
// no usable other choice.
const QStringList kDesign = {"RadioButtonSheet1", "RadioButtonA11", "RadioButtonBook1", "RadioButtonZoom1"};

}  // namespace

// Qt Test runs this after each test function and each data row. It puts the application's own
// dialogs back as the error sink, because savedFolderGoneIsReportedAndMendsItself points the sink
// at a local object that is gone once the test returns.
void SettingsWindowTest::cleanup() { App().SetErrorReport(App().Dialogs()); }

// Each row pairs the text of a settings file with the window state expected after FormCreate. A
// null `ini` means no file is written at all, which differs from an empty file.
void SettingsWindowTest::load_data() {
    QTest::addColumn<QString>("ini");          // %DIR% stands for the listed folder
    QTest::addColumn<int>("top");              // -1: the centred top stays
    QTest::addColumn<int>("left");             // -1: the centred left stays
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("zoomEnabled");
    QTest::addColumn<QString>("zoomText");
    QTest::addColumn<QString>("folderBox");    // relative to %DIR%
    QTest::addColumn<QStringList>("rows");

    const QStringList all = {"a.xlsx", "b.xlsm"};
    QTest::newRow("no file") << QString() << -1 << -1 << kDesign << false << "" << "" << all;
    // Hexadecimal is accepted: 0x20 gives 32. A negative Left is applied as it stands; only -1 is
    // taken by the table as its marker.
    QTest::newRow("Top 0x20, Left -5") << "[Form]\nTop=0x20\nLeft=-5\n" << 32 << -5 << kDesign << false << ""
                                       << "" << all;
    // Text that is no number counts as no value, so the centred top stays.
    QTest::newRow("Top abc") << "[Form]\nTop=abc\n" << -1 << -1 << kDesign << false << "" << "" << all;
    // Zeros for both buttons clear the design choice, leaving the sheet group with none selected.
    QTest::newRow("sheet group all 0") << "[Sheet]\nRadioButtonSheet1=0\nRadioButtonSheet2=0\n" << -1 << -1
                                       << QStringList{"RadioButtonA11", "RadioButtonBook1", "RadioButtonZoom1"}
                                       << false << "" << "" << all;
    // Within a group the later button wins: Book2 and Book3 are both 1, and Book3 ends up
    // selected.
    QTest::newRow("two 1s in the view group") << "[Book]\nRadioButtonBook2=1\nRadioButtonBook3=1\n" << -1 << -1
                                              << QStringList{"RadioButtonSheet1", "RadioButtonA11",
                                                             "RadioButtonBook3", "RadioButtonZoom1"}
                                              << false << "" << "" << all;
    // Selecting Zoom3 also enables the zoom box; in the other rows the box stays disabled.
    QTest::newRow("zoom specified 150")
        << "[Zoom]\nRadioButtonZoom1=0\nRadioButtonZoom2=0\nRadioButtonZoom3=1\nEditZoom=150\n" << -1 << -1
        << QStringList{"RadioButtonSheet1", "RadioButtonA11", "RadioButtonBook1", "RadioButtonZoom3"} << true
        << "150" << "" << all;
    // A missing key keeps its button's design state, so Zoom1 stays selected though its neighbours
    // are 0.
    QTest::newRow("Zoom1 missing, others 0") << "[Zoom]\nRadioButtonZoom2=0\nRadioButtonZoom3=0\n" << -1 << -1
                                             << kDesign << false << "" << "" << all;
    // The box text is restored unfiltered, even when it is no number and the box is disabled.
    QTest::newRow("EditZoom abcd") << "[Zoom]\nEditZoom=abcd\n" << -1 << -1 << kDesign << false << "abcd" << ""
                                   << all;
    // The 2 counts as on: if it were read as off, A11 would have stayed selected.
    QTest::newRow("Boolean true and 2") << "[A1]\nRadioButtonA11=true\nRadioButtonA12=2\n" << -1 << -1
                                        << QStringList{"RadioButtonSheet1", "RadioButtonA12", "RadioButtonBook1",
                                                       "RadioButtonZoom1"}
                                        << false << "" << "" << all;
    // An empty folder value leaves the list where it started, and the box shows that folder.
    QTest::newRow("EditFileDir empty") << "[Dir]\nEditFileDir=\n" << -1 << -1 << kDesign << false << "" << ""
                                       << all;
    // The pattern is split from the folder: the box shows only the folder, while the pattern
    // filters the rows, so d.xlsm is left out.
    QTest::newRow("EditFileDir with a wildcard") << "[Dir]\nEditFileDir=%DIR%/sub/*.xlsx\n" << -1 << -1 << kDesign
                                                 << false << "" << "/sub" << QStringList{"c.xlsx"};
}

void SettingsWindowTest::load() {
    QFETCH(QString, ini);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QStringList, selected);
    QFETCH(bool, zoomEnabled);
    QFETCH(QString, zoomText);
    QFETCH(QString, folderBox);
    QFETCH(QStringList, rows);

    Fixture f({"a.xlsx", "b.xlsm", "sub/c.xlsx", "sub/d.xlsm"});
    // The file has to be written between the fixture, which makes the folders, and FormCreate,
    // which reads it. %DIR% is filled in here because the folder's name is not known when the rows
    // are built.
    if (!ini.isNull()) WriteText(f.SettingsFile(), QString(ini).replace("%DIR%", f.Folder()));
    app::TfrmMain& w = *f.window;
    w.FormCreate(&w);

    // Measured after FormCreate, with the frame included, so the expectation uses the window's
    // final size.
    const QPoint centred =
        app::CentredPosition(QGuiApplication::primaryScreen()->geometry().size(), w.frameGeometry().size());
    QCOMPARE(w.pos().y(), top == -1 ? centred.y() : top);
    QCOMPARE(w.pos().x(), left == -1 ? centred.x() : left);
    QCOMPARE(Selected(w), selected);
    QCOMPARE(w.EditZoom->isEnabled(), zoomEnabled);
    QCOMPARE(w.EditZoom->text(), zoomText);
    QCOMPARE(w.EditFileDir->text(), f.Folder() + folderBox);
    QCOMPARE(app_test::Rows(*w.FileListBoxExe), rows);
}

void SettingsWindowTest::firstCloseWritesEveryKey() {
    Fixture f(QStringList{"a.xlsx"});
    app::TfrmMain& w = *f.window;
    w.FormCreate(&w);
    QVERIFY(f.ShowActive());
    w.move(40, 30);
    // The window system may carry out a move later, so wait for it; closing too early could save
    // the old position.
    QTRY_COMPARE(w.pos(), QPoint(40, 30));
    QVERIFY(w.close());
    // With no file beforehand, the whole text can be compared, fixing the order of sections and
    // keys as well as the values. Top is the y coordinate and Left the x, so move(40, 30) gives
    // Top=30 and Left=40.
    const QString expected = QStringLiteral(
                                 "[Form]\nTop=30\nLeft=40\n[Dir]\nEditFileDir=%1\n[Sheet]\nRadioButtonSheet1=1\n"
                                 "RadioButtonSheet2=0\n[A1]\nRadioButtonA11=1\nRadioButtonA12=0\n[Book]\n"
                                 "RadioButtonBook1=1\nRadioButtonBook2=0\nRadioButtonBook3=0\nRadioButtonBook4=0\n"
                                 "[Zoom]\nRadioButtonZoom1=1\nRadioButtonZoom2=0\nRadioButtonZoom3=0\nEditZoom=\n")
                                 .arg(f.Folder());
    QCOMPARE(ReadText(f.SettingsFile()), expected);
}

// Starts from a file with a comment and a foreign section, to show that a close updates keys in
// place and keeps the rest.
void SettingsWindowTest::closeSavesWhatTheWindowShows() {
    Fixture f(QStringList{"a.xlsx"});
    WriteText(f.SettingsFile(), "; kept\n[Other]\nx=1\n[Zoom]\nRadioButtonZoom3=1\nEditZoom=150\n");
    app::TfrmMain& w = *f.window;
    w.FormCreate(&w);
    QVERIFY(f.ShowActive());
    // Typed into the folder box without a refresh: saved as typed.
    w.EditFileDir->setText("typed/elsewhere");
    w.RadioButtonSheet2->SetChecked(true);
    w.EditZoom->SetText("75");
    // Minimised: the position from before is saved.
    w.move(50, 60);
    // The move must have arrived before the window is minimised, or there would be no known
    // earlier position to save.
    QTRY_COMPARE(w.pos(), QPoint(50, 60));
    w.showMinimized();
    QVERIFY(w.close());
    const QString saved = ReadText(f.SettingsFile());
    // EditZoom changes from 150 to 75 on its own line, and everything before it keeps its place.
    QVERIFY2(saved.startsWith("; kept\n[Other]\nx=1\n[Zoom]\nRadioButtonZoom3=1\nEditZoom=75\n"), qPrintable(saved));
    // These keys were not in the file, so only their presence is checked, not their place. The
    // added line break stops Top=60 from matching a longer number such as Top=600.
    for (const char* line : {"Top=60", "Left=50", "EditFileDir=typed/elsewhere", "RadioButtonSheet1=0",
                             "RadioButtonSheet2=1", "RadioButtonZoom1=0"})
        QVERIFY2(saved.contains(QString::fromUtf8(line) + "\n"), line);
}

void SettingsWindowTest::savedFolderGoneIsReportedAndMendsItself() {
    Fixture f(QStringList{"a.xlsx"});
    WriteText(f.SettingsFile(), QStringLiteral("[Form]\nTop=0x20\n[Dir]\nEditFileDir=%1/gone\n[Sheet]\n"
                                               "RadioButtonSheet2=1\n[Zoom]\nRadioButtonZoom3=1\nEditZoom=150\n")
                                    .arg(f.Folder()));
    RecordingDialogs report;
    App().SetErrorReport(report);
    app::TfrmMain& w = *f.window;
    // Guard hands the exception from FormCreate to the error report instead of letting it end the
    // test.
    App().Guard([&] { w.FormCreate(&w); });
    QCOMPARE(report.errors.size(), std::size_t{1});
    // The position was applied; the rest keeps the design state, the folder box stays empty.
    QCOMPARE(w.pos().y(), 32);
    // The file asks for Sheet2 and Zoom3, but these settings come after the folder, whose failure
    // ends the reading before they are applied.
    QCOMPARE(Selected(w), kDesign);
    QVERIFY(!w.EditZoom->isEnabled());
    QCOMPARE(w.EditFileDir->text(), QString());
    QCOMPARE(QString::fromStdString(w.FileListBoxExe->List().Directory()), f.Folder());
    // The next close saves the empty folder box.
    QVERIFY(f.ShowActive());
    QVERIFY(w.close());
    // The line breaks on both sides prove that the value is empty. A later start then meets the
    // case of the "EditFileDir empty" row in load_data, which loads without trouble.
    QVERIFY(ReadText(f.SettingsFile()).contains("\nEditFileDir=\n"));
}
