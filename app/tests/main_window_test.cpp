// The main window under the offscreen platform: its design, the platform
// behaviours it relies on, and its handlers.
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "app/application.h"
#include "app/centring.h"
#include "app/start_paths.h"
#include "normalise/messages.h"
#include "platform/app_title.h"
#include "platform/error.h"
#include "test_classes.h"
#include "test_support.h"

using app_test::Fixture;
using app_test::RecordingDialogs;
using app_test::Rows;
using app_test::WhenModalOpens;

namespace {

// The cast is unchecked. It holds because main() builds an app::TApplication before it starts a
// test, so qApp points at one; under a plain QApplication the calls made through this reference
// would be undefined.
app::TApplication& App() { return *static_cast<app::TApplication*>(qApp); }

// The search goes by object name through the whole tree of children, so a control inside a group
// box is found as well as a panel. A failed lookup gives null, and the warning puts the name in
// the log, which the null alone would not tell.
QWidget* Control(const Fixture& f, const QString& name) {
    auto* control = f.window->findChild<QWidget*>(name);
    if (!control) qWarning("no control %s", qPrintable(name));
    return control;
}

// qobject_cast passes a null through and also gives null for a control of another class. The names
// in the data rows must therefore be object names of option buttons; a misspelt one shows up
// through the warning in Control.
app::TRadioButton* Radio(const Fixture& f, const QString& name) {
    return qobject_cast<app::TRadioButton*>(Control(f, name));
}

// Turns literals into the same type the recording dialogs collect, because QCOMPARE needs one type
// on both sides. Strings({}) gives an empty vector and so states that nothing was said.
std::vector<std::string> Strings(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

// The entries of the tests that name the window a folder from outside (a
// drop, the paths it starts with).
const QStringList kNamedFolderEntries = {"top.xlsx", "chosen/A.xlsx", "chosen/b.xls", "chosen/notes.txt",
                                         "chosen/sub/"};

// Creates and shows the window, then adds a workbook to the folder and one
// to "chosen": listed only where a folder is read again.
bool ShownWithWorkbooksAdded(Fixture& f) {
    // The two files must come after the first listing. Made earlier, new.xlsx would already stand
    // in the list, and the rows that expect "top.xlsx" alone could no longer tell an untouched
    // list from one read again.
    f.window->FormCreate(f.window.get());
    if (!f.ShowActive()) return false;
    f.Touch("new.xlsx");
    f.Touch("chosen/C.XLSM");
    return true;
}

// One key press and release as the window system would deliver it.
struct Press {
    // Key and modifiers are plain ints so that the data rows can put Qt::Key enumerators, 0 and
    // the Ctrl constant in one braced list; Send casts them back. The text is kept apart from the
    // key because one key can arrive with different texts, as Ctrl+A does with "a" or "\x01".
    int key;
    int modifiers;
    QString text;
};
using Presses = QList<Press>;

// Turns a string into one press for each UTF-16 unit, without modifiers. Qt's key codes for ASCII
// letters are those of the capitals, so 'a' becomes key 0x41 with the text "a", and '1' becomes
// key 0x31 with "1". Anything from 0x80 up has no such code and goes out as Key_unknown, leaving
// its text as the one thing that identifies it.
Presses Chars(const QString& text) {
    Presses presses;
    for (QChar c : text) {
        const int key = c.unicode() < 0x80 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        presses.append({key, Qt::NoModifier, QString(c)});
    }
    return presses;
}

// Uses sendKeyEvent rather than keyClick because keyClick derives the text from the key, while
// these tests must choose it. Click sends a press followed by a release.
void Send(QWidget* target, const Presses& presses) {
    for (const Press& p : presses)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(p.key), p.text, Qt::KeyboardModifiers(p.modifiers));
}

// Sends each key to the control that has the focus at that moment and notes where the focus went.
// The starting control is therefore not in the result unless the walk comes round to it. The
// window must be active, as focusWidget() is null otherwise. Backward steps use Backtab together
// with Shift, which is how Shift+Tab arrives.
QStringList FocusWalk(int steps, bool forward) {
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        names << QApplication::focusWidget()->objectName();
    }
    return names;
}

}  // namespace

// addColumn and QFETCH keep their cells by meta type, so the list type is declared ahead of
// zoomKeyFilter_data. The macro specialises a template of the global namespace and for that reason
// stands after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Presses)

void MainWindowTest::cleanup() {
    // QtTest calls this after each test function and each data row. Tests install a
    // RecordingDialogs that is a local of theirs and is gone by now, so the application has to be
    // pointed back at its own dialogs before another failure is reported. The clipboard is emptied
    // because several tests leave text in it that a later paste would pick up.
    App().SetErrorReport(App().Dialogs());
    QApplication::clipboard()->clear();
}

// ---------------------------------------------------------------- design

void MainWindowTest::layoutAsDesigned_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    // The row's tag doubles as the object name of the control, which layoutAsDesigned reads back
    // through currentDataTag(). Rectangles are x, y, width and height relative to the parent named
    // in the row. The text is compared for labels, buttons and group boxes; for frames, edits and
    // the list the empty text is a filler.
    auto row = [](const char* name, const char* kind, const char* parent, QRect rect, const char* text, int points) {
        QTest::newRow(name) << kind << parent << rect << QString::fromUtf8(text) << points;
    };
    // The three panels fill the client area from top to bottom without a gap: 65 + 367 = 432,
    // where PanelBottom starts, and 432 + 159 = 591, the client height that windowFrameAndMenu
    // checks. A change to one height has to be carried through to the panels below it.
    row("PanelTop", "QFrame", "ClientArea", {0, 0, 774, 65}, "", 8);
    row("lblFileDir", "QLabel", "PanelTop", {16, 13, 88, 16}, "対象フォルダ名", 10);
    row("BtnFileDir", "QPushButton", "PanelTop", {111, 8, 145, 25}, "対象フォルダ選択", 8);
    row("EditFileDir", "QLineEdit", "PanelTop", {18, 39, 731, 21}, "", 8);
    row("PanelClient", "QFrame", "ClientArea", {0, 65, 774, 367}, "", 8);
    row("lblFile", "QLabel", "PanelClient", {16, 6, 87, 16}, "対象ファイル名", 10);
    // The hint: one text on two lines of 358 and 185 designed pixels.
    row("lblMsg1", "QLabel", "PanelClient", {282, 1, 358, 26},
        "対象フォルダ名を直接入力した場合や対象フォルダの中身を更新した場合は\n「対象ファイル最新化」ボタンを押下する", 8);
    row("BtnFile", "QPushButton", "PanelClient", {109, 1, 145, 25}, "対象ファイル最新化", 8);
    row("FileListBoxExe", "QListWidget", "PanelClient", {18, 32, 731, 335}, "", 8);
    row("PanelBottom", "QFrame", "ClientArea", {0, 432, 774, 159}, "", 10);
    row("GroupBoxSheets", "QGroupBox", "PanelBottom", {16, 6, 322, 56}, "シート選択", 10);
    row("RadioButtonSheet1", "QRadioButton", "GroupBoxSheets", {16, 24, 143, 17}, "１シート目を選択", 10);
    row("RadioButtonSheet2", "QRadioButton", "GroupBoxSheets", {157, 24, 113, 17}, "変更しない", 10);
    row("GroupBoxA1", "QGroupBox", "PanelBottom", {344, 9, 258, 53}, "A1セル選択", 10);
    row("RadioButtonA11", "QRadioButton", "GroupBoxA1", {16, 24, 113, 17}, "選択する", 10);
    row("RadioButtonA12", "QRadioButton", "GroupBoxA1", {149, 24, 113, 17}, "変更しない", 10);
    row("GroupBoxBook", "QGroupBox", "PanelBottom", {16, 68, 322, 85}, "ブックの表示", 10);
    row("RadioButtonBook1", "QRadioButton", "GroupBoxBook", {16, 25, 113, 17}, "標準", 10);
    row("RadioButtonBook2", "QRadioButton", "GroupBoxBook", {157, 25, 140, 17}, "改ページプレビュー", 10);
    row("RadioButtonBook3", "QRadioButton", "GroupBoxBook", {16, 55, 143, 17}, "ページレイアウト", 10);
    row("RadioButtonBook4", "QRadioButton", "GroupBoxBook", {157, 55, 113, 17}, "変更しない", 10);
    row("GroupBoxZoom", "QGroupBox", "PanelBottom", {344, 68, 258, 85}, "ズーム", 10);
    row("RadioButtonZoom1", "QRadioButton", "GroupBoxZoom", {16, 24, 113, 17}, "100%", 10);
    row("RadioButtonZoom2", "QRadioButton", "GroupBoxZoom", {152, 24, 113, 17}, "変更しない", 10);
    row("RadioButtonZoom3", "QRadioButton", "GroupBoxZoom", {16, 55, 90, 17}, "指定する", 10);
    row("EditZoom", "QLineEdit", "GroupBoxZoom", {94, 50, 49, 24}, "", 10);
    row("PanelBtoomRight", "QFrame", "PanelBottom", {618, 0, 156, 159}, "", 10);
    row("BitBtn1", "QPushButton", "PanelBtoomRight", {16, 48, 115, 33}, "実行", 8);
    row("BitBtn2", "QPushButton", "PanelBtoomRight", {16, 112, 115, 33}, "閉じる(&C)", 8);
}

void MainWindowTest::layoutAsDesigned() {
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    QFETCH(int, points);
    // Each row builds its own window and does not show it, so the test measures the geometry given
    // at construction, before a show could change it.
    Fixture f;
    QWidget* control = Control(f, QTest::currentDataTag());
    QVERIFY(control);
    // inherits() follows the whole chain of base classes, so the program's own THintLabel and
    // TRadioButton satisfy the Qt class names in the table.
    QVERIFY(control->inherits(qPrintable(kind)));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(control->font().pointSize(), points);
    // Labels are handled apart and return early. Their width depends on the installed font and has
    // only a lower bound, so the exact comparison of the geometry further down would reject a
    // label that grew.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        // Labels grow to their text so that no caption is cut.
        QCOMPARE(label->pos(), rect.topLeft());
        QCOMPARE(label->height(), rect.height());
        QVERIFY(label->width() >= rect.width());
        QVERIFY(label->width() >= label->sizeHint().width());
        // The hint is painted as two lines of 13 pixels, at y 0 and y 13, which together make the
        // 26 of its row. The widths are tested as minimums because the font decides them; that the
        // second line is shorter than the first holds for whichever font is used.
        if (auto* hint = qobject_cast<app::THintLabel*>(label)) {
            const QList<QRect> lines = hint->LineRects();
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0].topLeft(), QPoint(0, 0));
            QCOMPARE(lines[1].topLeft(), QPoint(0, 13));
            QCOMPARE(lines[0].height(), 13);
            QVERIFY(lines[0].width() >= 358);
            QVERIFY(lines[1].width() >= 185 && lines[1].width() < lines[0].width());
        }
        return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        // Option buttons, like labels, are at least as wide as their text.
        QCOMPARE(radio->pos(), rect.topLeft());
        QCOMPARE(radio->height(), rect.height());
        // This is stricter than for labels: the width must be exactly the larger of the two. A
        // button designed 113 wide whose text needs 90 stays at 113, and one whose text needs 130
        // becomes 130.
        QCOMPARE(radio->width(), std::max(rect.width(), radio->sizeHint().width()));
    } else {
        QCOMPARE(control->geometry(), rect);
    }
    // Option buttons come through here too, since QRadioButton is a QAbstractButton. The
    // comparison includes the & that marks the mnemonic, on which the keyboard rows of closePaths
    // depend.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), text);
    if (auto* box = qobject_cast<QGroupBox*>(control)) QCOMPARE(box->title(), text);
}

void MainWindowTest::windowFrameAndMenu() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    QVERIFY(f.ShowActive());
    // The client area of the design lies below the menu bar.
    QCOMPARE(w.ClientArea->size(), QSize(774, 591));
    // The height of the menu bar follows font and style, so it is read from the bar instead of
    // being written as a number. Equal minimum and maximum sizes below are what keeps the user
    // from resizing the window.
    QCOMPARE(w.ClientArea->y(), w.MainMenu1->height());
    QCOMPARE(w.size(), QSize(774, 591 + w.MainMenu1->height()));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));

    // Joins name and text so that one comparison covers both, and their order as well. The entries
    // of the menu bar itself carry no object name, hence the leading "=" in "=File(&F)".
    auto titles = [](const QList<QAction*>& actions) {
        QStringList texts;
        for (QAction* a : actions) texts << a->objectName() + "=" + a->text();
        return texts;
    };
    QCOMPARE(titles(w.MainMenu1->actions()), QStringList({"=File(&F)", "=Help(&H)"}));
    QCOMPARE(w.MainMenu1->actions().at(0)->menu(), w.FileF1);
    QCOMPARE(w.MainMenu1->actions().at(1)->menu(), w.HelpH1);
    QCOMPARE(titles(w.FileF1->actions()), QStringList({"En1=終了(&E)"}));
    QCOMPARE(titles(w.HelpH1->actions()), QStringList({"HelpH2=Help(&H)", "AboutA1=About(&A)"}));

    // The design state when no settings are restored.
    for (const char* on : {"RadioButtonSheet1", "RadioButtonA11", "RadioButtonBook1", "RadioButtonZoom1"})
        QVERIFY2(Radio(f, on)->Checked(), on);
    // With the four buttons above, one per group, these seven make up the eleven option buttons of
    // the window. The second argument of QVERIFY2 puts the button's name into the failure.
    for (const char* off : {"RadioButtonSheet2", "RadioButtonA12", "RadioButtonBook2", "RadioButtonBook3",
                            "RadioButtonBook4", "RadioButtonZoom2", "RadioButtonZoom3"})
        QVERIFY2(!Radio(f, off)->Checked(), off);
    // The zoom box follows the third zoom button, which is off here, so it starts out disabled and
    // empty. The maximum of 3 is the limit zoomLimitHoldsForTypingOnly works with.
    QVERIFY(!w.EditZoom->isEnabled());
    QVERIFY(w.EditZoom->text().isEmpty());
    QCOMPARE(w.EditZoom->MaxLength(), 3);
    QCOMPARE(w.FileListBoxExe->List().Mask(), std::string("*.xls*"));
    // Being the default button is what lets Enter start a run from the controls listed in
    // defaultButton. The focus on BtnFileDir, checked below, is the starting point for tabOrder
    // and startUpEnterOpensFolderDialog.
    QVERIFY(w.BitBtn1->isDefault());
    QVERIFY(!w.BitBtn1->icon().isNull());
    QVERIFY(!w.BitBtn2->icon().isNull());
    QCOMPARE(QApplication::focusWidget(), w.BtnFileDir);
}

void MainWindowTest::centredPosition_data() {
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("full HD") << QSize(1920, 1080) << QSize(790, 660) << QPoint(565, 210);
    // Half of 1023 - 790 = 233 is 116.5 and becomes 116; half of 767 - 660 = 107 is 53.5 and
    // becomes 53.
    QTest::newRow("odd differences round down") << QSize(1023, 767) << QSize(790, 660) << QPoint(116, 53);
    QTest::newRow("exact fit") << QSize(790, 660) << QSize(790, 660) << QPoint(0, 0);
    // Both differences are -51, and half of that is -25.5. Integer division in C++ cuts toward
    // zero and gives -25; rounding down, as a right shift would do, gives -26 and fails this row.
    QTest::newRow("display too small, toward zero") << QSize(739, 600) << QSize(790, 651) << QPoint(-25, -25);
}

void MainWindowTest::centredPosition() {
    QFETCH(QSize, display);
    QFETCH(QSize, window);
    QFETCH(QPoint, position);
    QCOMPARE(app::CentredPosition(display, window), position);
}

void MainWindowTest::captionAndTitle_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    // The caption is the file name untouched, while the title ends at the first dot and has its
    // letters after the first in lower case: MyTool.exe gives "Mytool" and my.tool.exe gives "my".
    // The row for tidybook shows that the first letter is left as it is and not capitalised.
    QTest::newRow("MyTool.exe") << "/opt/tools/MyTool.exe" << "MyTool.exe" << "Mytool";
    QTest::newRow("my.tool.exe") << "/opt/tools/my.tool.exe" << "my.tool.exe" << "my";
    QTest::newRow("tidybook") << "/usr/local/bin/tidybook" << "tidybook" << "tidybook";
}

void MainWindowTest::captionAndTitle() {
    QFETCH(QString, executable);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    Fixture f(executable.toStdString());
    f.window->FormCreate(f.window.get());
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(QString::fromStdString(platform::ApplicationTitle(executable.toStdString())), title);
    // The program's message boxes take the title from the running executable.
    const QString self = QCoreApplication::applicationFilePath();
    QCOMPARE(App().Dialogs().Title(), QString::fromStdString(platform::ApplicationTitle(self.toStdString())));
}

void MainWindowTest::formCreateOrder() {
    Fixture f("/opt/tools/Tidybook.exe");
    // The folder has to exist before the settings load, because the hook below switches the list
    // to it. "saved" is a relative path and is resolved against the folder already listed, which
    // is how the box comes to read Folder() + "/saved" at the end.
    f.MakeFolder("saved");
    // Stands in for the settings load applying a saved folder.
    f.window->onRead = [&f] { f.window->FileListBoxExe->List().ApplyFilePath("saved"); };
    f.window->FormCreate(f.window.get());
    // The probe window notes its position, caption and folder box at the moment the settings are
    // read. Comparing those notes, and not the final state, is what proves the order: a window
    // centred after the load would end in the same place.
    const QSize display = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(f.window->reads, 1);
    // Centred and captioned before the settings load, folder box filled after it.
    QCOMPARE(f.window->posAtRead, app::CentredPosition(display, f.window->frameGeometry().size()));
    QCOMPARE(f.window->captionAtRead, QStringLiteral("Tidybook.exe"));
    QCOMPARE(f.window->folderBoxAtRead, QString());
    QCOMPARE(f.window->EditFileDir->text(), f.Folder() + "/saved");
    QCOMPARE(f.window->writes, 0);
}

void MainWindowTest::formCreateFailureIsReported() {
    Fixture f;
    RecordingDialogs report;
    App().SetErrorReport(report);
    f.window->onRead = [] { throw platform::Error("保存されたフォルダがありません"); };
    // FormCreate is called directly here, outside the event loop, so Guard has to catch what it
    // throws and hand the text to the installed error report. Without it the exception would leave
    // the test function.
    App().Guard([&] { f.window->FormCreate(f.window.get()); });
    QCOMPARE(report.errors, Strings({"保存されたフォルダがありません"}));
    // The steps after the failure do not run; the window is still usable.
    QCOMPARE(f.window->EditFileDir->text(), QString());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("tidybook"));
    QVERIFY(f.ShowActive());
}

// ---------------------------------------------------------------- keyboard and radio buttons

void MainWindowTest::tabOrder_data() {
    QTest::addColumn<QStringList>("select");
    QTest::addColumn<QStringList>("clear");
    QTest::addColumn<QStringList>("stops");
    // The walk starts on BtnFileDir, so the expected stops begin with the control after it and end
    // with BtnFileDir itself once the round is complete. The design makes ten stops: three in the
    // head, one for each of the four groups and three in the tail.
    const QStringList head = {"EditFileDir", "BtnFile", "FileListBoxExe"};
    const QStringList tail = {"BitBtn1", "BitBtn2", "BtnFileDir"};
    QTest::newRow("as designed") << QStringList() << QStringList()
                                 << head + QStringList{"RadioButtonSheet1", "RadioButtonA11", "RadioButtonBook1",
                                                       "RadioButtonZoom1"} + tail;
    // EditZoom is disabled in the design and a disabled control takes no focus. Selecting the
    // third zoom button enables it, which makes this round eleven stops long.
    QTest::newRow("zoom specified: the box joins") << QStringList{"RadioButtonZoom3"} << QStringList()
                                                   << head + QStringList{"RadioButtonSheet1", "RadioButtonA11",
                                                                         "RadioButtonBook1", "RadioButtonZoom3",
                                                                         "EditZoom"} + tail;
    QTest::newRow("the selected button is the stop")
        << QStringList{"RadioButtonSheet2", "RadioButtonBook3", "RadioButtonZoom2"} << QStringList()
        << head + QStringList{"RadioButtonSheet2", "RadioButtonA11", "RadioButtonBook3", "RadioButtonZoom2"} + tail;
    QTest::newRow("a group with none selected has no stop")
        << QStringList() << QStringList{"RadioButtonA11", "RadioButtonBook1"}
        << head + QStringList{"RadioButtonSheet1", "RadioButtonZoom1"} + tail;
}

void MainWindowTest::tabOrder() {
    QFETCH(QStringList, select);
    QFETCH(QStringList, clear);
    QFETCH(QStringList, stops);
    Fixture f;
    // The selection is made before the window is shown, so the walk also depends on the tab stops
    // having moved along with selections made by code.
    for (const QString& name : select) Radio(f, name)->SetChecked(true);
    for (const QString& name : clear) Radio(f, name)->SetChecked(false);
    QVERIFY(f.ShowActive());
    QCOMPARE(QApplication::focusWidget(), f.window->BtnFileDir);
    QCOMPARE(FocusWalk(static_cast<int>(stops.size()), true), stops);
    // Backward visits the same stops in reverse.
    QStringList back = stops;
    // The forward walk has ended on BtnFileDir, the last of its stops. Reversed, that name comes
    // first, but a walk does not list its own start, so it is taken off the front. It goes to the
    // end because the backward round closes there.
    std::reverse(back.begin(), back.end());
    back.removeFirst();
    back.append("BtnFileDir");
    QCOMPARE(FocusWalk(static_cast<int>(back.size()), false), back);
}

void MainWindowTest::radioRules() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    QVERIFY(f.ShowActive());
    // The spies watch the program's own Click signal and not Qt's clicked(), because Click is also
    // expected when code makes the selection. The counts run on through the whole test, so each
    // later check includes the earlier emissions.
    QSignalSpy zoom1(w.RadioButtonZoom1, &app::TRadioButton::Click);
    QSignalSpy zoom2(w.RadioButtonZoom2, &app::TRadioButton::Click);
    QSignalSpy zoom3(w.RadioButtonZoom3, &app::TRadioButton::Click);

    // Selected by code: the others clear silently, the handler runs, the tab stop moves.
    w.RadioButtonZoom3->SetChecked(true);
    QCOMPARE(zoom3.count(), 1);
    QCOMPARE(zoom1.count(), 0);
    QVERIFY(!w.RadioButtonZoom1->Checked() && !w.RadioButtonZoom2->Checked());
    QVERIFY(w.EditZoom->isEnabled());
    QVERIFY(w.RadioButtonZoom3->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(w.RadioButtonZoom1->focusPolicy() & Qt::TabFocus));
    // The state it already has: nothing.
    w.RadioButtonZoom3->SetChecked(true);
    QCOMPARE(zoom3.count(), 1);
    // Cleared by code: the group is left empty, no handler runs, other groups keep theirs.
    w.RadioButtonZoom3->SetChecked(false);
    QVERIFY(!w.RadioButtonZoom1->Checked() && !w.RadioButtonZoom2->Checked() && !w.RadioButtonZoom3->Checked());
    // The sum is still the single Click from the first selection. As no handler ran, nothing
    // disabled the zoom box either: it stays enabled although no zoom button is selected, and a
    // caller who clears a button by code has to reckon with that.
    QCOMPARE(zoom1.count() + zoom2.count() + zoom3.count(), 1);
    QVERIFY(w.EditZoom->isEnabled());
    QVERIFY(w.RadioButtonSheet1->Checked() && w.RadioButtonBook1->Checked());

    // A click selects and runs the handler; a click on the selected button does nothing.
    QTest::mouseClick(w.RadioButtonZoom1, Qt::LeftButton);
    QCOMPARE(zoom1.count(), 1);
    QVERIFY(w.RadioButtonZoom1->Checked());
    QVERIFY(!w.EditZoom->isEnabled());
    QTest::mouseClick(w.RadioButtonZoom1, Qt::LeftButton);
    QCOMPARE(zoom1.count(), 1);
    QVERIFY(w.RadioButtonZoom1->Checked());
    // The space bar likewise.
    w.RadioButtonZoom2->setFocus();
    QTest::keyClick(w.RadioButtonZoom2, Qt::Key_Space);
    QCOMPARE(zoom2.count(), 1);
    QTest::keyClick(w.RadioButtonZoom2, Qt::Key_Space);
    QCOMPARE(zoom2.count(), 1);
    QVERIFY(w.RadioButtonZoom2->Checked() && !w.RadioButtonZoom1->Checked());
}

void MainWindowTest::radioArrowKeys() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    QVERIFY(f.ShowActive());
    w.RadioButtonBook1->setFocus();
    QTest::keyClick(w.RadioButtonBook1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.RadioButtonBook2);
    QVERIFY(w.RadioButtonBook2->Checked() && !w.RadioButtonBook1->Checked());
    QTest::keyClick(w.RadioButtonBook2, Qt::Key_Up);
    // The first Up went from the second button back to the first; this one leaves the first and
    // arrives at the fourth, not at a button of the neighbouring group.
    QTest::keyClick(w.RadioButtonBook1, Qt::Key_Up);  // wraps round within the group
    QCOMPARE(QApplication::focusWidget(), w.RadioButtonBook4);
    QVERIFY(w.RadioButtonBook4->Checked());
    // In the zoom group the arrow reaches the zoom box once it is enabled.
    w.RadioButtonZoom3->SetChecked(true);
    w.RadioButtonZoom3->setFocus();
    QTest::keyClick(w.RadioButtonZoom3, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.EditZoom);
}

void MainWindowTest::zoomBoxEnabling_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("指定する") << QStringList{"RadioButtonZoom3"} << true;
    QTest::newRow("then 100%") << QStringList{"RadioButtonZoom3", "RadioButtonZoom1"} << false;
    QTest::newRow("then 変更しない") << QStringList{"RadioButtonZoom3", "RadioButtonZoom2"} << false;
    QTest::newRow("指定する twice") << QStringList{"RadioButtonZoom3", "RadioButtonZoom3"} << true;
    // The button is already on in the design, so the click changes nothing and emits no Click. The
    // box has to be disabled from the start for this row to pass.
    QTest::newRow("100% while selected") << QStringList{"RadioButtonZoom1"} << false;
}

void MainWindowTest::zoomBoxEnabling() {
    QFETCH(QStringList, clicks);
    QFETCH(bool, enabled);
    Fixture f;
    QVERIFY(f.ShowActive());
    // The text is set while the box is still disabled, which code may do. That lets the last check
    // show that neither enabling nor disabling touches it.
    f.window->EditZoom->SetText("250");
    for (const QString& name : clicks) QTest::mouseClick(Radio(f, name), Qt::LeftButton);
    QCOMPARE(f.window->EditZoom->isEnabled(), enabled);
    // The box is enabled exactly while the third zoom button is on. This holds for selections made
    // by clicking; radioRules shows the one way round it, a button cleared by code.
    QCOMPARE(f.window->EditZoom->isEnabled(), f.window->RadioButtonZoom3->Checked());
    QCOMPARE(f.window->EditZoom->text(), QStringLiteral("250"));  // disabling keeps the text
}

void MainWindowTest::zoomKeyFilter_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<Presses>("presses");
    QTest::addColumn<QString>("result");
    const int ctrl = Qt::ControlModifier;
    // The letters are dropped and 1, 2 and 3 are kept; the 4 is a digit but meets a box that
    // already holds its three characters. Filter and length limit are thus both at work in this
    // row.
    QTest::newRow("digits and letters") << "" << Chars("1a2b3c4") << "123";
    QTest::newRow("minus then digit") << "" << Chars("-5") << "5";
    QTest::newRow("signs, space, point") << "" << Chars("+ .e,") << "";
    // The full-width １ counts as a digit in Unicode, so a filter built on QChar::isDigit would let
    // it in. The empty result requires a comparison with the ASCII digits.
    QTest::newRow("full-width digit") << "" << Presses{{Qt::Key_unknown, 0, "１"}} << "";
    QTest::newRow("three at most") << "" << Chars("12345") << "123";
    // Backspace arrives with a text of its own, "\b". A filter that dropped all text but digits
    // would swallow it, and the user could no longer erase.
    QTest::newRow("backspace") << "12" << Presses{{Qt::Key_Backspace, 0, "\b"}} << "1";
    // Left puts the cursor between 2 and 3, and Delete then removes the 3. Its text "\x7f" must
    // neither be inserted nor cause the key to be dropped.
    QTest::newRow("left and delete type nothing")
        << "123" << Presses{{Qt::Key_Left, 0, ""}, {Qt::Key_Delete, 0, "\x7f"}} << "12";
    // Shortcuts are dropped: nothing selected, cut, pasted or copied; the 3 lands at the end.
    QTest::newRow("ctrl shortcuts, letters")
        << "12"
        << Presses{{Qt::Key_A, ctrl, "a"}, {Qt::Key_X, ctrl, "x"}, {Qt::Key_V, ctrl, "v"}, {Qt::Key_C, ctrl, "c"},
                   {Qt::Key_3, 0, "3"}}
        << "123";
    // The same shortcuts as above, now with control characters as their text, since the text that
    // comes with Ctrl and a letter differs between systems. The control character is the capital's
    // code less 0x40: X is 0x58 and gives 0x18. Had Ctrl+A selected the text, the 3 would have
    // replaced it and left "3" in place of "123".
    QTest::newRow("ctrl shortcuts, control characters")
        << "12"
        << Presses{{Qt::Key_A, ctrl, "\x01"}, {Qt::Key_X, ctrl, "\x18"}, {Qt::Key_V, ctrl, "\x16"},
                   {Qt::Key_C, ctrl, "\x03"}, {Qt::Key_3, 0, "3"}}
        << "123";
    // Shift+Insert is no typed character: the box pastes, unfiltered.
    QTest::newRow("shift+insert") << "" << Presses{{Qt::Key_Insert, Qt::ShiftModifier, ""}} << "x9";
}

void MainWindowTest::zoomKeyFilter() {
    QFETCH(QString, start);
    QFETCH(Presses, presses);
    QFETCH(QString, result);
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    QVERIFY(f.ShowActive());
    // "x9" gives each outcome its own trace: an unfiltered paste shows the letter, a filtered one
    // would show "9", and a cut or copy that got through would change the clipboard, which is
    // compared again at the end.
    QApplication::clipboard()->setText("x9");
    // A disabled box receives no typing, so the button that enables it comes first. The cursor is
    // then put at the end with nothing selected, because a selection would be replaced by the
    // first digit and spoil the expected results.
    w.RadioButtonZoom3->SetChecked(true);
    w.EditZoom->SetText(start);
    w.EditZoom->setFocus();
    w.EditZoom->end(false);
    Send(w.EditZoom, presses);
    QCOMPARE(w.EditZoom->text(), result);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x9"));
    QVERIFY(f.dialogs.messages.empty());  // no run was started
}

void MainWindowTest::zoomPasteIsNotFiltered() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    QVERIFY(f.ShowActive());
    w.RadioButtonZoom3->SetChecked(true);
    w.EditZoom->setFocus();
    QApplication::clipboard()->setText("x9");
    // The box's own context menu, in Japanese, pastes whatever the clipboard holds.
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), w.EditZoom->mapToGlobal(QPoint(5, 5)));
    // The menu opens as a popup and need not be up when sendEvent returns, so the next check polls
    // for it and keeps the pointer it finds. Its doubled parentheses mark the assignment inside
    // the condition as meant.
    QApplication::sendEvent(w.EditZoom, &menuEvent);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QAction* paste = nullptr;
    // The entry's text goes on after the word with its mnemonic and shortcut, so just its
    // beginning is compared. Triggering the action from code leaves the popup open, which is why
    // the menu is closed by hand afterwards.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("貼り付け"))) paste = action;
    QVERIFY2(paste, "no Japanese paste entry: are Qt's Japanese translations installed?");
    paste->trigger();
    menu->close();
    QCOMPARE(w.EditZoom->text(), QStringLiteral("x9"));

    // The input method's committed text is typed text: only its digits stay.
    QInputMethodEvent commit;
    // Committed text reaches the box as one event without key presses, so a filter on key events
    // alone would miss it. Of the three characters the full-width １ and the letter are dropped and
    // the ASCII 2 remains.
    commit.setCommitString(QStringLiteral("１2a"));
    w.EditZoom->SetText("");
    QApplication::sendEvent(w.EditZoom, &commit);
    QCOMPARE(w.EditZoom->text(), QStringLiteral("2"));
}

void MainWindowTest::zoomLimitHoldsForTypingOnly() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    QVERIFY(f.ShowActive());
    w.RadioButtonZoom3->SetChecked(true);
    // Text set by code (the settings load) is kept whole; typing cannot lengthen it.
    w.EditZoom->SetText("1000");
    QCOMPARE(w.EditZoom->text(), QStringLiteral("1000"));
    w.EditZoom->setFocus();
    w.EditZoom->end(false);
    QTest::keyClick(w.EditZoom, Qt::Key_5);
    QCOMPARE(w.EditZoom->text(), QStringLiteral("1000"));
    QTest::keyClick(w.EditZoom, Qt::Key_Backspace);
    QTest::keyClick(w.EditZoom, Qt::Key_7);
    QCOMPARE(w.EditZoom->text(), QStringLiteral("100"));
}

void MainWindowTest::defaultButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("folder box") << "EditFileDir" << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("zoom box, keypad Enter") << "EditZoom" << int(Qt::Key_Enter) << 1 << 0;
    QTest::newRow("list") << "FileListBoxExe" << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("radio button") << "RadioButtonBook1" << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("run button") << "BitBtn1" << int(Qt::Key_Return) << 1 << 0;
    // A push button with the focus takes Enter itself, ahead of the default button. This is why
    // the row counts one refresh and no run.
    QTest::newRow("refresh button clicks itself") << "BtnFile" << int(Qt::Key_Return) << 0 << 1;
    QTest::newRow("escape does nothing") << "EditFileDir" << int(Qt::Key_Escape) << 0 << 0;
}

void MainWindowTest::defaultButton() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, runs);
    QFETCH(int, refreshes);
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    // Enables the zoom box, so that the row which focuses it can do so, and gives it a value in
    // range. Without a valid zoom the run would end in another message than the one counted below.
    w.RadioButtonZoom3->SetChecked(true);
    w.EditZoom->SetText("100");
    QVERIFY(f.ShowActive());
    QSignalSpy run(w.BitBtn1, &QPushButton::clicked);
    QSignalSpy refresh(w.BtnFile, &QPushButton::clicked);
    QWidget* target = Control(f, focus);
    target->setFocus();
    // Return and the keypad's Enter are separate keys in Qt, and a real keypad press carries
    // KeypadModifier, so the event is built the same way.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(run.count(), runs);
    QCOMPARE(refresh.count(), refreshes);
    // Each run over the (empty) list ends with the completion message.
    QCOMPARE(f.dialogs.messages.size(), std::size_t(runs));
    QVERIFY(w.isVisible());
}

void MainWindowTest::startUpEnterOpensFolderDialog() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    w.FormCreate(&w);
    QVERIFY(f.ShowActive());
    QString title, directory;
    bool dirsOnly = false;
    // The callback has to be in place before the key is sent: the dialog runs its own event loop
    // inside the button's handler, and keyClick returns only after the callback has rejected it.
    // What the checks need is copied out, because the dialog is no longer there to be asked
    // afterwards.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        dirsOnly = dialog->fileMode() == QFileDialog::Directory && dialog->testOption(QFileDialog::ShowDirsOnly);
        dialog->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(title, QStringLiteral("フォルダの指定"));
    QVERIFY(dirsOnly);
    // It opens away from the listed folder, so nothing is preselected.
    QCOMPARE(directory, QDir::homePath());
    // Cancelled: box and list as they were, no run.
    QCOMPARE(w.EditFileDir->text(), f.Folder());
    QCOMPARE(QString::fromStdString(w.FileListBoxExe->List().Directory()), f.Folder());
    QVERIFY(f.dialogs.messages.empty());
}

void MainWindowTest::folderDialogChoice() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    f.MakeFolder("chosen");
    f.Touch("chosen/A.xlsx");
    w.FormCreate(&w);
    QVERIFY(f.ShowActive());
    const QString chosen = f.Folder() + "/chosen";
    auto choose = [&] {
        WhenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return;
            // With the dialog moved into the folder and nothing selected in it, accepting returns
            // that folder. The call goes through QDialog because QFileDialog declares accept()
            // protected; the function is virtual, so the file dialog's version still runs.
            dialog->setDirectory(chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(w.BtnFileDir, Qt::LeftButton);
    };
    choose();
    // The box shows the path with the system's own separators while the list keeps forward
    // slashes. On Windows the two strings differ, so they are checked against different forms.
    QCOMPARE(w.EditFileDir->text(), QDir::toNativeSeparators(chosen));
    QCOMPARE(QString::fromStdString(w.FileListBoxExe->List().Directory()), chosen);
    QCOMPARE(Rows(*w.FileListBoxExe), QStringList{"A.xlsx"});
    // The folder already listed: not read again, so a new file stays missing.
    f.Touch("chosen/B.xlsx");
    choose();
    QCOMPARE(Rows(*w.FileListBoxExe), QStringList{"A.xlsx"});
}

void MainWindowTest::dropOnTheWindow_data() {
    QTest::addColumn<QStringList>("dropped");  // relative to the test folder; "http:" as it is
    QTest::addColumn<QString>("receiver");      // the control the pointer is over
    QTest::addColumn<QString>("listed");        // the folder listed afterwards, relative; "-": unchanged
    QTest::addColumn<QStringList>("rows");
    // Both lists are chosen to show whether a folder was read. C.XLSM was made after the window
    // was created, so its presence proves a fresh reading of "chosen"; new.xlsx is missing from
    // the unchanged list, which proves that a refused drop does not read the current folder again.
    // The order ignores case: A, b, C.
    const QStringList chosen{"A.xlsx", "b.xls", "C.XLSM"};
    const QStringList unchanged{"top.xlsx"};
    QTest::newRow("folder") << QStringList{"chosen"} << "window" << "chosen" << chosen;
    QTest::newRow("folder onto the folder box") << QStringList{"chosen"} << "EditFileDir" << "chosen" << chosen;
    QTest::newRow("folder onto the list") << QStringList{"chosen"} << "FileListBoxExe" << "chosen" << chosen;
    QTest::newRow("folder onto the zoom box") << QStringList{"chosen"} << "EditZoom" << "chosen" << chosen;
    QTest::newRow("folder onto the run button") << QStringList{"chosen"} << "BitBtn1" << "chosen" << chosen;
    QTest::newRow("workbook") << QStringList{"chosen/b.xls"} << "window" << "chosen" << chosen;
    QTest::newRow("workbook, name in capitals") << QStringList{"chosen/C.XLSM"} << "window" << "chosen" << chosen;
    QTest::newRow("workbooks of one folder") << QStringList{"chosen/A.xlsx", "chosen/b.xls"} << "window" << "chosen"
                                             << chosen;
    // Applied as the folder dialog's choice would be, and read again.
    QTest::newRow("the folder listed already") << QStringList{"."} << "window" << "."
                                               << QStringList{"new.xlsx", "top.xlsx"};
    QTest::newRow("workbooks of two folders") << QStringList{"chosen/A.xlsx", "top.xlsx"} << "window" << "-"
                                              << unchanged;
    QTest::newRow("a folder and another's workbook") << QStringList{"chosen", "top.xlsx"} << "window" << "-"
                                                     << unchanged;
    QTest::newRow("not a workbook") << QStringList{"chosen/notes.txt"} << "window" << "-" << unchanged;
    QTest::newRow("a workbook and something else") << QStringList{"chosen/A.xlsx", "chosen/notes.txt"} << "window"
                                                   << "-" << unchanged;
    QTest::newRow("missing") << QStringList{"gone"} << "window" << "-" << unchanged;
    QTest::newRow("web address") << QStringList{"http://example.org/a.xlsx"} << "window" << "-" << unchanged;
    QTest::newRow("text, no address") << QStringList{} << "window" << "-" << unchanged;
}

void MainWindowTest::dropOnTheWindow() {
    QFETCH(QStringList, dropped);
    QFETCH(QString, receiver);
    QFETCH(QString, listed);
    QFETCH(QStringList, rows);
    Fixture f(kNamedFolderEntries);
    app_test::ProbeMain& w = *f.window;
    RecordingDialogs report;
    App().SetErrorReport(report);
    QVERIFY(ShownWithWorkbooksAdded(f));
    const QString before = w.EditFileDir->text();

    // What a file manager sends: the items' addresses, and their paths as text.
    QMimeData data;
    QList<QUrl> urls;
    QStringList paths;
    for (const QString& item : dropped) {
        // Entries that start with "http:" are kept as web addresses and the others become file
        // addresses below the test folder. The row without entries sets no addresses at all, so
        // the window gets a drop that has text and nothing else.
        const QUrl url = item.startsWith("http:") ? QUrl(item) : QUrl::fromLocalFile(f.Folder() + "/" + item);
        urls << url;
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
    if (!urls.isEmpty()) data.setUrls(urls);
    data.setText(dropped.isEmpty() ? QStringLiteral("some text") : paths.join('\n'));

    QWidget* target = receiver == "window" ? static_cast<QWidget*>(&w) : w.findChild<QWidget*>(receiver);
    QVERIFY(target);
    // Qt gives drag events to the innermost control under the pointer that
    // takes drops: here always the window.
    QWidget* taker = target;
    while (!taker->acceptDrops() && !taker->isWindow()) taker = taker->parentWidget();
    // Qt's line edits take drops unless told otherwise and would insert the path as text. The rows
    // for EditFileDir and EditZoom pass only if the window has switched that off for them, so that
    // the search upwards ends at the window itself.
    QCOMPARE(taker, static_cast<QWidget*>(&w));
    const QPoint at = target->mapTo(taker, target->rect().center());
    const bool taken = listed != "-";
    // Enter, move and drop are sent in the order of a real drag, and the answer to each is checked
    // by itself, since the pointer shows a refusal from the first two. The drop is delivered even
    // in the rows that refuse it, to prove that it then changes nothing.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(taker, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(taker, &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(taker, &drop);
    QCOMPARE(drop.isAccepted(), taken);

    const QString folder = !taken ? f.Folder() : listed == "." ? f.Folder() : f.Folder() + "/" + listed;
    QCOMPARE(w.EditFileDir->text(), taken ? QDir::toNativeSeparators(folder) : before);
    QCOMPARE(QString::fromStdString(w.FileListBoxExe->List().Directory()), folder);
    QCOMPARE(Rows(*w.FileListBoxExe), rows);
    // Nothing ran and nothing was said.
    QCOMPARE(f.dialogs.messages, Strings({}));
    QVERIFY(report.errors.empty());
}

void MainWindowTest::startPaths_data() {
    QTest::addColumn<QStringList>("given");    // relative to the test folder
    QTest::addColumn<QString>("listed");       // the folder listed afterwards, relative; "-": unchanged
    QTest::addColumn<QString>("message");      // what the window says, "%1" the first path as given
    const QString notOne = "起動時に指定されたものは1つのフォルダではありません";
    QTest::newRow("folder") << QStringList{"chosen"} << "chosen" << "";
    QTest::newRow("workbook") << QStringList{"chosen/b.xls"} << "chosen" << "";
    QTest::newRow("workbooks of one folder") << QStringList{"chosen/A.xlsx", "chosen/b.xls"} << "chosen" << "";
    QTest::newRow("the folder listed already") << QStringList{"."} << "." << "";
    QTest::newRow("missing") << QStringList{"gone"} << "-" << "起動時に指定された '%1' が見つかりません";
    QTest::newRow("not a workbook") << QStringList{"chosen/notes.txt"} << "-"
                                    << "起動時に指定された '%1' はフォルダでもブックでもありません";
    // With several paths the message names none of them. The next row has one that does not exist
    // and still gets this text, so the question whether the paths amount to one folder is settled
    // before the one whether each exists.
    QTest::newRow("two folders") << QStringList{"chosen", "chosen/sub"} << "-" << notOne;
    QTest::newRow("a folder and a missing one") << QStringList{"chosen", "gone"} << "-" << notOne;
}

void MainWindowTest::startPaths() {
    QFETCH(QStringList, given);
    QFETCH(QString, listed);
    QFETCH(QString, message);
    Fixture f(kNamedFolderEntries);
    app_test::ProbeMain& w = *f.window;
    RecordingDialogs report;
    App().SetErrorReport(report);
    QVERIFY(ShownWithWorkbooksAdded(f));
    const QString before = w.EditFileDir->text();
    QStringList paths;
    for (const QString& item : given) paths << f.Folder() + "/" + item;

    // This is expected to end as a drop of the same items does, in list and box alike. The
    // difference lies in a refusal: here the window says why through its dialogs, where a drop is
    // turned down without a word.
    w.OpenStartPaths(paths);

    const bool taken = listed != "-";
    const QString folder = !taken || listed == "." ? f.Folder() : f.Folder() + "/" + listed;
    QCOMPARE(w.EditFileDir->text(), taken ? QDir::toNativeSeparators(folder) : before);
    QCOMPARE(QString::fromStdString(w.FileListBoxExe->List().Directory()), folder);
    const QStringList rows = !taken ? QStringList{"top.xlsx"}
                             : listed == "." ? QStringList{"new.xlsx", "top.xlsx"}
                                             : QStringList{"A.xlsx", "b.xls", "C.XLSM"};
    QCOMPARE(Rows(*w.FileListBoxExe), rows);
    // Built from the row's text: an empty one means that nothing may be said. The placeholder is
    // filled just where there is one, as arg() on a text without it would log a warning, and the
    // path is expected with the system's separators.
    std::vector<std::string> said;
    if (!message.isEmpty())
        said.push_back((message.contains("%1") ? message.arg(QDir::toNativeSeparators(paths.front())) : message)
                           .toStdString());
    QCOMPARE(f.dialogs.messages, said);
    QVERIFY(report.errors.empty());
}

void MainWindowTest::startArguments_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("windowsPath");  // the argument on a Windows command line
    // On a Windows command line a backslash before a quote makes the quote literal, so "C:\" typed
    // with its quotes arrives as C:" with the closing quote in place of the backslash. A quote at
    // the end is therefore turned back into a backslash. The last row shows that a quote elsewhere
    // is left alone.
    QTest::newRow("a drive's root as it arrives") << "C:\"" << "C:\\";
    QTest::newRow("a folder with its delimiter") << "D:\\売上 books\"" << "D:\\売上 books\\";
    QTest::newRow("a folder without") << "D:\\books" << "D:\\books";
    QTest::newRow("a quote inside stays") << "a\"b" << "a\"b";
}

void MainWindowTest::startArguments() {
    QFETCH(QString, argument);
    QFETCH(QString, windowsPath);
    QCOMPARE(app::WindowsArgumentPath(argument), windowsPath);
    // Elsewhere an argument is a path as it stands, taken from the start folder.
    const QString start = QDir::tempPath();
    // The relative entries get the start folder in front, "/data/売上" is absolute and passes
    // unchanged, and the order of the arguments is kept.
    QCOMPARE(app::StartPaths({"books", "/data/売上", "sub/a.xlsx"}, start, false),
             (QStringList{start + "/books", "/data/売上", start + "/sub/a.xlsx"}));
}

// ---------------------------------------------------------------- closing and failures

void MainWindowTest::closePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("close request of the window system") << "request";
    QTest::newRow("menu 終了(&E)") << "menu";
    QTest::newRow("menu by keyboard Alt+F, E") << "menu keys";
    QTest::newRow("button 閉じる(&C)") << "button";
    QTest::newRow("button mnemonic Alt+C") << "button keys";
}

void MainWindowTest::closePaths() {
    QFETCH(QString, path);
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    QVERIFY(f.ShowActive());
    if (path == "request") {
        // What the title bar's button, Alt+F4 and the system menu send.
        QCloseEvent request;
        // The request goes to the QWindow behind the widget, where the window system delivers it,
        // and not to the widget itself, so it takes the same way as a real one.
        QApplication::sendEvent(w.windowHandle(), &request);
    } else if (path == "menu") {
        w.En1->trigger();
    } else if (path == "menu keys") {
        // Alt+F opens the menu as a popup, which may take a turn of the event loop, so the test
        // waits for it. The E then has to go to the menu, since the open popup and not the window
        // handles the keys.
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() == w.FileF1);
        QTest::keyClick(w.FileF1, Qt::Key_E);
    } else if (path == "button") {
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    } else {
        QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
    }
    QTRY_VERIFY(!w.isVisible());
    // Leaves time for anything still queued after the window is hidden. A second close or save
    // would then be counted, and writes must be exactly 1 however the window was closed.
    QTest::qWait(20);
    QCOMPARE(w.writes, 1);
}

void MainWindowTest::closeFailureIsReportedAndTheWindowCloses() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    RecordingDialogs report;
    App().SetErrorReport(report);
    QVERIFY(f.ShowActive());
    // The settings are saved while the window closes, and this save fails. The failure has to be
    // reported once and must not keep the window open, or a folder without write access would
    // leave the user unable to quit. The count of 1 also rules out a second attempt.
    w.onWrite = [] { throw platform::Error("/opt/tools/tidybook.INI に書き込めません"); };
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    QCOMPARE(report.errors, Strings({"/opt/tools/tidybook.INI に書き込めません"}));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.writes, 1);
}

void MainWindowTest::messageBoxes() {
    app::MessageDialogs dialogs("Mytool", language::Language::Japanese);
    // The defaults match no box the program shows: with no modal opened there are no buttons and
    // no OK, so the checks fail instead of passing on leftovers.
    struct Seen {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        int buttons = 0;
        bool ok = false, modal = false;
        QString copied = {};
    };
    auto show = [](std::function<void()> step) {
        // The callback shares ownership of the result, so it can still write to it if it runs
        // after this function has returned. The caller gets a copy.
        auto seen = std::make_shared<Seen>();
        WhenModalOpens([seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return;
            *seen = {box->icon(), box->windowTitle(), box->text(), int(box->buttons().size()),
                     box->standardButton(box->buttons().value(0)) == QMessageBox::Ok,
                     box->windowModality() == Qt::ApplicationModal};
            // Ctrl+C copies caption and text, as on Windows.
            QGuiApplication::clipboard()->clear();
            // The clipboard was emptied just before, so the text read back can come only from this
            // key press. The click on OK that follows ends the box's event loop and lets the step
            // return.
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            seen->copied = QGuiApplication::clipboard()->text();
            box->button(QMessageBox::Ok)->click();
        });
        step();
        return *seen;
    };
    const Seen message = show([&] { dialogs.ShowMessage("完了しました"); });
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    QCOMPARE(message.title, QStringLiteral("Mytool"));
    QCOMPARE(message.text, QStringLiteral("完了しました"));
    QCOMPARE(message.buttons, 1);
    QVERIFY(message.ok && message.modal);
    QCOMPARE(message.copied, QStringLiteral("Mytool\n\n完了しました\n"));
    const Seen error = show([&] { dialogs.ShowError("'abc' は整数ではありません"); });
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.title, QStringLiteral("Mytool"));
    // ShowError adds a full stop to the text it is given, while ShowMessage above shows its text
    // unchanged. Messages for the error report are therefore written without one.
    QCOMPARE(error.text, QStringLiteral("'abc' は整数ではありません."));
    QVERIFY(error.ok && error.modal && error.buttons == 1);
    QCOMPARE(error.copied, QStringLiteral("Mytool\n\n'abc' は整数ではありません.\n"));

    // In English the core's texts are translated on their way to the box;
    // names stay, and the error report's full stop follows the English.
    app::MessageDialogs english("Mytool", language::Language::English);
    const Seen done = show([&] {
        // The workbook's name contains 完了, the word that also opens 完了しました. Translating by plain
        // replacement would damage the name; the expected text has it unchanged in both places, in
        // the list and inside the reason.
        english.ShowMessage(normalise::CompletionMessage({{"完了.xlsx", "ブック「完了.xlsx」は読み取り専用のため保存できません"}}));
    });
    QCOMPARE(done.text, QStringLiteral("Done\n\nWorkbooks not saved:\n完了.xlsx\n"
                                       "  The workbook \"完了.xlsx\" is read-only and cannot be saved"));
    const Seen failure = show([&] { english.ShowError("'abc' は整数ではありません"); });
    QCOMPARE(failure.icon, QMessageBox::Critical);
    QCOMPARE(failure.text, QStringLiteral("'abc' is not an integer."));
}

void MainWindowTest::handlerFailuresReachErrorReport() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    RecordingDialogs report;
    App().SetErrorReport(report);
    w.RadioButtonZoom3->SetChecked(true);
    // Code may put letters into the box, as the key filter applies to typing. The run then fails
    // while reading the number, which gives the test an error that needs no workbook.
    w.EditZoom->SetText("abc");
    QVERIFY(f.ShowActive());
    // A failure in the run button's handler, reached by mouse and by Enter.
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    w.EditFileDir->setFocus();
    QTest::keyClick(w.EditFileDir, Qt::Key_Return);
    QCOMPARE(report.errors, Strings({"'abc' は整数ではありません", "'abc' は整数ではありません"}));
    QVERIFY(f.dialogs.messages.empty());
    // The window goes on working.
    QTest::mouseClick(w.RadioButtonZoom1, Qt::LeftButton);
    // The zoom box still contains "abc". With 100% chosen the run completes all the same, so the
    // text is not read as a number unless the third button is selected.
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(f.dialogs.messages, Strings({normalise::kDoneMessage}));
    QCOMPARE(report.errors.size(), std::size_t(2));
}

// ---------------------------------------------------------------- folder and list

void MainWindowTest::refresh_data() {
    QTest::addColumn<QString>("typed");  // %1: the listed folder
    QTest::addColumn<QString>("listed");  // relative to it
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("notFound");
    QTest::addColumn<QString>("selected");
    const QStringList all = {"A.xlsx", "b.xlsx", "c.xlsx", "new.xlsx"};
    // Even a failed lookup reads the current folder again, as new.xlsx among the rows shows. The
    // box goes back to the folder listed, while in the other rows it keeps what was typed.
    QTest::newRow("missing folder") << "%1/nowhere" << "" << all << "%1" << true << "";
    QTest::newRow("empty box: read again") << "" << "" << all << "" << false << "";
    QTest::newRow("trailing delimiter") << "%1/" << "" << all << "%1/" << false << "";
    // A relative name is resolved against the folder listed, not against the process's working
    // folder. The mask row after this one changes what is shown and not the folder, and the
    // workbook row lists the whole folder with that file selected.
    QTest::newRow("relative sub-folder") << "sub" << "sub" << QStringList{"d.xlsm"} << "sub" << false << "";
    QTest::newRow("mask") << "%1/*.txt" << "" << QStringList{"note.txt"} << "%1/*.txt" << false << "";
    QTest::newRow("workbook path") << "%1/b.xlsx" << "" << all << "%1/b.xlsx" << false << "b.xlsx";
}

void MainWindowTest::refresh() {
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    QFETCH(QStringList, rows);
    QFETCH(QString, box);
    QFETCH(bool, notFound);
    QFETCH(QString, selected);
    // A folder is never listed, however it is named.
    Fixture f({"b.xlsx", "A.xlsx", "c.xlsx", "note.txt", "sub/d.xlsm", "Old.xlsx/"});
    app_test::ProbeMain& w = *f.window;
    w.FormCreate(&w);
    // The files are given to the fixture as b, A, c, so this order proves sorting without regard
    // to case. note.txt is absent because of the mask, and the workbook in "sub" because the
    // listing does not go into sub-folders.
    QCOMPARE(Rows(*w.FileListBoxExe), QStringList({"A.xlsx", "b.xlsx", "c.xlsx"}));
    f.Touch("new.xlsx");  // appears only once the folder is read again
    // Fills in the folder where the row has a %1; "sub" and the empty text contain none and come
    // through as they are.
    w.EditFileDir->setText(typed.arg(f.Folder()));
    QTest::mouseClick(w.BtnFile, Qt::LeftButton);

    const listing::FileList& list = w.FileListBoxExe->List();
    QCOMPARE(QString::fromStdString(list.Directory()), listed.isEmpty() ? f.Folder() : f.Folder() + "/" + listed);
    QCOMPARE(Rows(*w.FileListBoxExe), rows);
    QCOMPARE(w.EditFileDir->text(), box.arg(f.Folder()));
    QCOMPARE(f.dialogs.messages, notFound ? Strings({"フォルダが見つかりません"}) : Strings({}));
    const auto chosen = w.FileListBoxExe->selectedItems();
    QCOMPARE(chosen.isEmpty() ? QString() : chosen.first()->text(), selected);
}

void MainWindowTest::listSelection() {
    Fixture f({"a.xlsx", "b.xlsx", "c.xlsx"});
    app_test::ProbeMain& w = *f.window;
    w.FormCreate(&w);
    QVERIFY(f.ShowActive());
    app::TFileListBox& box = *w.FileListBoxExe;
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.visualItemRect(box.item(1)).height(), app::TFileListBox::kItemHeight);
    // Item views receive the mouse on their viewport, and visualItemRect() gives its coordinates
    // there too, so the click is sent to the viewport and not to the box.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(box.item(1)).center());
    QCOMPARE(box.List().ItemIndex(), 1);
    // Applying the selected item's own path changes nothing.
    w.EditFileDir->setText(f.Folder() + "/b.xlsx");
    QTest::mouseClick(w.BtnFile, Qt::LeftButton);
    QCOMPARE(box.List().ItemIndex(), 1);
    QCOMPARE(box.currentRow(), 1);
}

void MainWindowTest::runOptions_data() {
    using namespace normalise;
    // The enumerators travel as ints, because a column of their own types would need each of them
    // declared as a meta type. runOptions casts them back, so a value must sit in the column of
    // its own enumeration; the compiler would not notice a swap.
    QTest::addColumn<QStringList>("select");
    QTest::addColumn<QStringList>("clear");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("zoom");
    QTest::newRow("as designed") << QStringList() << QStringList() << int(SheetChoice::FirstSheet)
                                 << int(CellChoice::SelectA1) << int(ViewChoice::Normal) << int(ZoomChoice::Zoom100);
    QTest::newRow("all 変更しない") << QStringList{"RadioButtonSheet2", "RadioButtonA12", "RadioButtonBook4",
                                                 "RadioButtonZoom2"}
                                    << QStringList() << int(SheetChoice::Unchanged) << int(CellChoice::Unchanged)
                                    << int(ViewChoice::Unchanged) << int(ZoomChoice::Unchanged);
    QTest::newRow("page break, specified") << QStringList{"RadioButtonBook2", "RadioButtonZoom3"} << QStringList()
                                           << int(SheetChoice::FirstSheet) << int(CellChoice::SelectA1)
                                           << int(ViewChoice::PageBreakPreview) << int(ZoomChoice::Specified);
    QTest::newRow("page layout") << QStringList{"RadioButtonBook3"} << QStringList() << int(SheetChoice::FirstSheet)
                                 << int(CellChoice::SelectA1) << int(ViewChoice::PageLayout)
                                 << int(ZoomChoice::Zoom100);
    // A group can be left empty by code, as radioRules shows. Such a group must mean that the
    // workbook keeps its state, and must not fall back to the choice of the design.
    QTest::newRow("groups with none selected")
        << QStringList() << QStringList{"RadioButtonSheet1", "RadioButtonA11", "RadioButtonBook1", "RadioButtonZoom1"}
        << int(SheetChoice::Unchanged) << int(CellChoice::Unchanged) << int(ViewChoice::Unchanged)
        << int(ZoomChoice::Unchanged);
}

void MainWindowTest::runOptions() {
    QFETCH(QStringList, select);
    QFETCH(QStringList, clear);
    QFETCH(int, sheet);
    QFETCH(int, cell);
    QFETCH(int, view);
    QFETCH(int, zoom);
    Fixture f;
    for (const QString& name : select) Radio(f, name)->SetChecked(true);
    for (const QString& name : clear) Radio(f, name)->SetChecked(false);
    // The leading space shows that the text is handed over as it stands, without trimming or
    // conversion. It is set even where the third zoom button is off, so the options carry it in
    // every row.
    f.window->EditZoom->SetText(" 15");
    const normalise::RunOptions expected{normalise::SheetChoice(sheet), normalise::CellChoice(cell),
                                         normalise::ViewChoice(view), normalise::ZoomChoice(zoom), " 15"};
    // The options are compared as a whole through their operator==, so a failure says that they
    // differ but not in which field.
    QCOMPARE(f.window->CurrentRunOptions() == expected, true);
}

void MainWindowTest::runButton() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    RecordingDialogs report;
    App().SetErrorReport(report);
    w.FormCreate(&w);
    QVERIFY(f.ShowActive());
    // Nothing listed: no workbook server is needed, the run completes.
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(f.dialogs.messages, Strings({normalise::kDoneMessage}));
    // A zoom out of range: its message alone.
    w.RadioButtonZoom3->SetChecked(true);
    // 9 lies just below the lowest zoom allowed, 10. The messages add up over the test, so the
    // list compared next holds the first run's completion and then the range message, with no
    // second completion after it.
    w.EditZoom->SetText("9");
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(f.dialogs.messages, Strings({normalise::kDoneMessage, normalise::kZoomRangeMessage}));
    QVERIFY(report.errors.empty());
    // A listed workbook goes to "Excel.Application", which this registry lacks:
    // no workbook can be done, so the run ends, naming where, without the
    // completion message.
    f.Touch("a.xlsx");
    // The new file has to be listed before a run can take it up, and the list is read again only
    // on request.
    QTest::mouseClick(w.BtnFile, Qt::LeftButton);
    // Leaves the 9 in the box but out of use. With the third button still selected the run would
    // stop at the range message and not reach the workbook.
    w.RadioButtonZoom1->SetChecked(true);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(report.errors.size(), std::size_t(1));
    // The error has to name the workbook at which the run ended, in the brackets the program's
    // messages put round names. The two messages counted below are those from before, so this run
    // added none.
    QVERIFY(report.errors[0].find("「a.xlsx」") != std::string::npos);
    QCOMPARE(f.dialogs.messages.size(), std::size_t(2));
}

void MainWindowTest::helpAndAbout() {
    Fixture f;
    app_test::ProbeMain& w = *f.window;
    auto* help = new QWidget(&w, Qt::Window);
    auto* about = new QWidget(&w, Qt::Window);
    // Two plain windows stand in for the real help and about windows, which lets the test see when
    // each is opened. Both are children of the main window and are deleted along with it.
    w.SetCompanions([help] { help->show(); }, [about] { about->show(); });
    QVERIFY(f.ShowActive());
    w.move(40, 50);
    w.HelpH2->trigger();
    QCOMPARE(w.Maintop, w.y());
    QVERIFY(help->isVisible());
    w.move(40, 123);
    w.HelpH2->trigger();
    // The position is taken afresh each time help is opened: after the move the value is 123 and
    // not the one from the first call.
    QCOMPARE(w.Maintop, 123);
    w.AboutA1->trigger();
    QVERIFY(about->isVisible() && help->isVisible() && w.isVisible());
    // The main window is closed while both companions are still open. It has to go at once and
    // save its settings a single time, whatever else is on the screen.
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.writes, 1);
}
