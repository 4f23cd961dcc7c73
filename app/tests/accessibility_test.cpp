// The windows as assistive technology and the keyboard meet them, under the
// offscreen platform, in the language the environment chooses (run in both):
// what every control is and is called, the keys that reach them, the focus
// made visible, and the layout grown with the text inside the screen.
#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "a11y/contrast.h"
#include "a11y/focus_ring.h"
#include "about/about_box.h"
#include "about/help_window.h"
#include "app/application.h"
#include "app/frmmain.h"
#include "app/hint_label.h"
#include "app/password_dialog.h"
#include "app/run_progress.h"
#include "language/language.h"
#include "test_support.h"

// Drives the program's windows through three views: the QAccessible interface of each widget,
// simulated key presses, and images grabbed with and without the focus. Each test slot builds its
// own windows, and a slot ending in _data supplies the rows that the slot of the same name runs
// on, one run per row. Expected texts are picked by the same language setting that main gives the
// application. The declaration here lets an accessible role be stored as a column of such a table
// and fetched again. Palette and font belong to the whole application, so the slots that change
// them also put them back.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// main passes the same SystemLanguage() to the application, so the expected texts and the windows'
// texts come from one choice.
bool English() { return language::SystemLanguage() == language::Language::English; }

// The interface belongs to Qt's cache and must not be deleted by the caller. It is null for a null
// object.
QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The three windows of the program and the progress dialog, made as the
// program makes them.
struct Windows {
    // Declared first so that it is destroyed last: the progress dialog is a child of this window
    // and is also deleted by RunProgress. Were the window destroyed first, it would delete the
    // dialog and RunProgress would delete it again.
    app_test::Fixture fixture;
    std::unique_ptr<TfrmHelp> help;
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<app::RunProgress> progress;
    std::unique_ptr<app::TPasswordDialog> password;
    Windows() {
        fixture.window->FormCreate(fixture.window.get());
        help = std::make_unique<TfrmHelp>(nullptr, [] { return 0; });
        about = std::make_unique<TAboutBox>(nullptr, [](version::TVerResourceKey) { return std::string("Tidybook"); });
        // "tidybook" is only the caption here; RunProgress gives the dialog a separate accessible
        // name, which is the one the table expects.
        progress = std::make_unique<app::RunProgress>(fixture.window.get(), "tidybook", std::chrono::milliseconds(0));
        // Only the file name of the path is used, for the question's text, so no such workbook has
        // to exist. The last argument, true, keeps the wrong-password label visible and so among
        // the widgets checked.
        password = std::make_unique<app::TPasswordDialog>(nullptr, "tidybook", "/data/a.xlsx", true);
    }
    // The position in this list is the window number in the rows of controls_data: 0 is the main
    // window, 4 the password dialog. A change of order here needs the rows renumbered.
    QList<QWidget*> All() const {
        return {fixture.window.get(), help.get(), about.get(), &progress->Dialog(), password.get()};
    }
};

// Every widget of a window that assistive technology sees, the window included.
QList<QWidget*> Exposed(QWidget* window) {
    // The window itself comes first, then its descendants at every depth.
    QList<QWidget*> widgets{window};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // The progress dialog is a child of the main window yet a window of its own; without this
        // skip its controls would be counted under the main window too. A focus frame is
        // decoration around a control, not a control.
        if (w->isWindow() || qobject_cast<QFocusFrame*>(w)) continue;
        widgets << w;
    }
    return widgets;
}

// The first key found wins: the bindings of the widget's actions in their order, then the
// accelerator text. The result is empty when there is neither. The object must have an accessible
// interface, since it is used unchecked.
QString KeyBinding(QObject* object) {
    QAccessibleInterface* iface = Accessible(object);
    // Widgets that offer no actions have no action interface, and go straight to the accelerator
    // text.
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        for (const QString& action : actions->actionNames()) {
            const QStringList keys = actions->keyBindingsForAction(action);
            if (!keys.isEmpty() && !keys.front().isEmpty()) return keys.front();
        }
    }
    return iface->text(QAccessible::Accelerator);
}

}  // namespace

// There is no shared setup or cleanup between the slots, so a new test must build what it needs
// and leave the application's palette and font as it found them.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void everyFocusableControlIsNamed();
    void keys_data();
    void keys();
    void noKeyClashes();
    void helpTextHasACaret();
    void visibleFocus();
    void highContrastHelp();
    void layoutFitsTheScreen_data();
    void layoutFitsTheScreen();
};

void AccessibilityTest::controls_data() {
    QTest::addColumn<int>("window");  // main, help, about, progress, password
    QTest::addColumn<QString>("object");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const bool en = English();
    // Descriptions are compared exactly, so a row that leaves them out demands an empty
    // description. BitBtn2 is such a row, while BtnFile must name its shortcut.
    auto row = [en](int window, const char* object, QAccessible::Role role, const char* ja, const char* english,
                    const char* descJa = "", const char* descEn = "") {
        // The window number in the tag keeps equal object names apart: BitBtn1 exists in two
        // windows and gives "0/BitBtn1" and "1/BitBtn1".
        QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(window).arg(object)))
            << window << QString(object) << role << QString::fromUtf8(en ? english : ja)
            << QString::fromUtf8(en ? descEn : descJa);
    };
    using R = QAccessible::Role;
    row(0, "frmMain", R::Window, "tidybook", "tidybook");
    row(0, "lblFileDir", R::StaticText, "対象フォルダ名", "Target folder");
    row(0, "BtnFileDir", R::Button, "対象フォルダ選択", "Choose folder", "ショートカット: Alt+O", "Shortcut: Alt+O");
    row(0, "EditFileDir", R::EditableText, "対象フォルダ名", "Target folder", "ショートカット: Alt+D", "Shortcut: Alt+D");
    row(0, "lblFile", R::StaticText, "対象ファイル名", "Target files");
    row(0, "lblMsg1", R::StaticText,
        "対象フォルダ名を直接入力した場合や対象フォルダの中身を更新した場合は\n「対象ファイル最新化」ボタンを押下する",
        "After typing a folder name or changing what the folder holds,\npress the \"Refresh file list\" button");
    row(0, "BtnFile", R::Button, "対象ファイル最新化", "Refresh file list", "ショートカット: Alt+U", "Shortcut: Alt+U");
    row(0, "FileListBoxExe", R::List, "対象ファイル名", "Target files", "ショートカット: Alt+L", "Shortcut: Alt+L");
    row(0, "GroupBoxSheets", R::Grouping, "シート選択", "Active sheet");
    row(0, "RadioButtonSheet1", R::RadioButton, "１シート目を選択", "First sheet");
    row(0, "RadioButtonSheet2", R::RadioButton, "変更しない", "Unchanged");
    row(0, "GroupBoxA1", R::Grouping, "A1セル選択", "Select cell A1");
    row(0, "RadioButtonA11", R::RadioButton, "選択する", "Select");
    row(0, "RadioButtonA12", R::RadioButton, "変更しない", "Unchanged");
    row(0, "GroupBoxBook", R::Grouping, "ブックの表示", "Workbook view");
    row(0, "RadioButtonBook1", R::RadioButton, "標準", "Normal");
    row(0, "RadioButtonBook2", R::RadioButton, "改ページプレビュー", "Page break view");
    row(0, "RadioButtonBook3", R::RadioButton, "ページレイアウト", "Page layout");
    row(0, "RadioButtonBook4", R::RadioButton, "変更しない", "Unchanged");
    row(0, "GroupBoxZoom", R::Grouping, "ズーム", "Zoom");
    row(0, "RadioButtonZoom1", R::RadioButton, "100%", "100%");
    row(0, "RadioButtonZoom2", R::RadioButton, "変更しない", "Unchanged");
    row(0, "RadioButtonZoom3", R::RadioButton, "指定する", "Specify");
    // The box is named like the radio button it belongs to; the permitted range is told in the
    // description.
    row(0, "EditZoom", R::EditableText, "指定する", "Specify", "倍率 10～400（％）", "Zoom from 10 to 400 (%)");
    row(0, "BitBtn1", R::Button, "実行", "Run", "ショートカット: Alt+R", "Shortcut: Alt+R");
    row(0, "BitBtn2", R::Button, "閉じる(C)", "Close");
    row(0, "MainMenu1", R::MenuBar, "", "");
    row(1, "TfrmHelp", R::Dialog, "ヘルプ", "Help");
    row(1, "RichEditHelp", R::EditableText, "使い方", "User guide");
    row(1, "BitBtn1", R::Button, "閉じる(C)", "Close");
    row(2, "TAboutBox", R::Dialog, "バージョン情報", "About");
    row(2, "ProgramIcon", R::Graphic, "プログラムのアイコン", "Program icon");
    // "Tidybook" comes from the callback in Windows, which answers every resource key with that
    // word.
    row(2, "ProductName", R::StaticText, "ProductName : Tidybook", "ProductName : Tidybook");
    row(2, "OKButton", R::Button, "OK", "OK");
    // RunProgress sets no object names. An empty name therefore stands for the dialog itself, and
    // the next two rows give class names, which controls() looks up by type.
    row(3, "", R::Dialog, "進行状況", "Progress");
    row(3, "QProgressBar", R::ProgressBar, "保存したブック", "Workbooks saved");
    row(3, "QPushButton", R::Button, "中止", "Stop");
    row(4, "PasswordDialog", R::Dialog, "パスワード", "Password");
    // The description is the dialog's question with the file name put in: "/data/a.xlsx" becomes
    // "a.xlsx".
    row(4, "EditPassword", R::EditableText, "パスワード", "Password",
        "ブック「a.xlsx」にはパスワードが設定されています。\n開くためのパスワードを入力してください。",
        "The workbook \"a.xlsx\" has a password to open.\nEnter its password.");
    row(4, "BtnSkip", R::Button, "スキップ", "Skip");
    row(4, "BtnStop", R::Button, "中止", "Stop");
}

void AccessibilityTest::controls() {
    QFETCH(int, window);
    QFETCH(QString, object);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    // Built afresh for every row, so no row sees a state left by another.
    Windows w;
    QWidget* top = w.All().at(window);
    QWidget* control = top;
    // Resolves the object column: a class name is searched by type, an empty name or the window's
    // own name means the window, and any other name is searched among its children. A name not
    // found leaves a null pointer, which the next check reports with the name.
    if (object == "QProgressBar") control = top->findChild<QProgressBar*>();
    else if (object == "QPushButton") control = top->findChild<QPushButton*>();
    else if (!object.isEmpty() && top->objectName() != object) control = top->findChild<QWidget*>(object);
    QVERIFY2(control, qPrintable(object));
    QAccessibleInterface* iface = Accessible(control);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void AccessibilityTest::everyFocusableControlIsNamed() {
    Windows w;
    for (QWidget* top : w.All()) {
        for (QWidget* widget : Exposed(top)) {
            QAccessibleInterface* iface = Accessible(widget);
            QVERIFY(iface);
            // The windows are not shown here, so isVisible() would be false throughout and the
            // test would check nothing. isHidden() is true for a child only if the child itself
            // was hidden, as the password dialog's lblWrong would be after a first question.
            if (!iface->state().focusable || widget->isHidden()) continue;
            QVERIFY2(!iface->text(QAccessible::Name).isEmpty(),
                     qPrintable(top->objectName() + "/" + widget->objectName()));
        }
        // Nothing shows as a check box: the options are radio buttons.
        for (QWidget* widget : Exposed(top))
            QVERIFY2(Accessible(widget)->role() != QAccessible::CheckBox, qPrintable(widget->objectName()));
    }
}

// Keys are stored as plain ints and turned back into Qt::Key in keys(). The same letters hold in
// both languages.
void AccessibilityTest::keys_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("BtnFileDir") << "BtnFileDir" << int(Qt::Key_O);
    QTest::newRow("BtnFile") << "BtnFile" << int(Qt::Key_U);
    QTest::newRow("BitBtn1") << "BitBtn1" << int(Qt::Key_R);
    QTest::newRow("EditFileDir") << "EditFileDir" << int(Qt::Key_D);
    QTest::newRow("FileListBoxExe") << "FileListBoxExe" << int(Qt::Key_L);
    QTest::newRow("BitBtn2") << "BitBtn2" << int(Qt::Key_C);
}

void AccessibilityTest::keys() {
    QFETCH(QString, control);
    QFETCH(int, key);
    app_test::Fixture f;
    f.window->FormCreate(f.window.get());
    // Shortcuts and focus work only in the active window, so the test cannot go on without it.
    QVERIFY(f.ShowActive());
    auto* target = f.window->findChild<QWidget*>(control);
    QVERIFY(target);
    // Told to assistive technology as the control's key binding (Qt's
    // list has none of its own: there its description says it).
    const QString keyText = QKeySequence(Qt::ALT | Qt::Key(key)).toString(QKeySequence::NativeText);
    // For the list, Qt::Key_L gives the text "Alt+L", which must be the end of a description such
    // as "Shortcut: Alt+L".
    if (qobject_cast<QAbstractItemView*>(target))
        QVERIFY(Accessible(target)->text(QAccessible::Description).endsWith(keyText));
    else
        QCOMPARE(KeyBinding(target), keyText);
    // And the key does it: a button is pressed, a box gets the focus.
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        bool pressed = false;
        // Takes off the program's own click handlers, so that the key does not choose a folder,
        // start a run or close the window. It has to come before the connection below, which it
        // would otherwise remove as well.
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        connect(button, &QAbstractButton::clicked, this, [&] { pressed = true; });
        QTest::keyClick(f.window.get(), Qt::Key(key), Qt::AltModifier);
        // A button's shortcut may press it through animateClick, which emits clicked only after a
        // short delay, hence the wait instead of an immediate check.
        QVERIFY(QTest::qWaitFor([&] { return pressed; }));
    } else {
        // Puts the focus elsewhere first; a box that already had it would pass without the key
        // doing anything.
        f.window->BitBtn2->setFocus();
        QTest::keyClick(f.window.get(), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), target);
    }
}

void AccessibilityTest::noKeyClashes() {
    // Every Alt key of the window (menus, captions' mnemonics, the keys
    // beside the captions) leads to one place only.
    app_test::Fixture f;
    QStringList keys;
    for (QWidget* widget : Exposed(f.window.get())) {
        if (widget->isHidden()) continue;
        const QString key = KeyBinding(widget);
        if (!key.isEmpty()) keys << key;
    }
    // Only the titles on the menu bar are taken, since entries inside a menu answer to their
    // letters only while it is open. A title "&File" would add Alt+F.
    for (QAction* action : f.window->MainMenu1->actions())
        keys << QKeySequence::mnemonic(action->text()).toString(QKeySequence::NativeText);
    QStringList unique = keys;
    unique.removeDuplicates();
    // Alt+O, Alt+U, Alt+O would leave two unique keys out of three and fail, with all the keys
    // printed to show which one is shared.
    QVERIFY2(unique.size() == keys.size(), qPrintable(keys.join(" ")));
    // Keeps the test from passing because keys were no longer found: an empty list has no clashes
    // either.
    QVERIFY(keys.size() >= 8);
}

void AccessibilityTest::helpTextHasACaret() {
    TfrmHelp help(nullptr, [] { return 0; });
    auto* edit = help.findChild<QPlainTextEdit*>("RichEditHelp");
    help.Show();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    edit->setFocus();
    QAccessibleTextInterface* text = Accessible(edit)->textInterface();
    QVERIFY(text);
    // Down moves the caret a line at a time, and the line under it reads
    // as a part of the guide (long lines wrap into several).
    const QStringList guide = edit->toPlainText().split('\n');
    int previous = text->cursorPosition();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(edit, Qt::Key_Down);
        // Strictly greater: a view that merely scrolls on Down, leaving the caret where it was,
        // fails here.
        QVERIFY(text->cursorPosition() > previous);
        previous = text->cursorPosition();
        int lineStart = 0;
        int lineEnd = 0;
        // The line is the one seen on screen, so a wrapped paragraph "abc def" can give "abc " and
        // then "def". Trimming removes the blank at the break, and each piece is then found inside
        // its paragraph.
        const QString line = text->textAtOffset(previous, QAccessible::LineBoundary, &lineStart, &lineEnd).trimmed();
        // Needed before the next check, because every string contains the empty one.
        QVERIFY(!line.isEmpty());
        QVERIFY2(std::any_of(guide.begin(), guide.end(), [&](const QString& l) { return l.contains(line); }),
                 qPrintable(line));
    }
    // The caret must not come at the price of an editable guide.
    QVERIFY(edit->isReadOnly());
}

void AccessibilityTest::visibleFocus() {
    // For every Tab stop: its ring of pixels differs from the look without
    // the focus by at least 3:1, the default button included.
    auto ringContrast = [](const QImage& focused, const QImage& unfocused, const QRect& control) {
        int strong = 0;
        int band = 0;
        // The band is two pixels wide around the control, cut off at the image's edge. A control
        // of 100x20 has an outer box of 104x24, so 2496 - 2000 = 496 band pixels, of which at
        // least 447 must contrast to exceed 0.9. Widget coordinates are used as image pixels,
        // which holds at a device pixel ratio of 1.
        const QRect outer = control.adjusted(-2, -2, 2, 2).intersected(focused.rect());
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x) {
                // Changes inside the control, such as a blinking caret, do not count as a focus
                // ring.
                if (control.contains(x, y)) continue;
                ++band;
                if (a11y::ContrastRatio(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= a11y::kPartContrast)
                    ++strong;
            }
        // Without any band the share is 0, which avoids a division by zero and fails the caller's
        // check.
        return band ? double(strong) / band : 0.0;
    };
    // Expects the focus to have been brought to the first stop by the keyboard, and checks that
    // many stops, moving on with Tab after each. The focused image must be taken before the click,
    // which ends the keyboard's focus look.
    auto walk = [&](QWidget* window, int stops) {
        for (int i = 0; i < stops; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            const QRect control(focus->mapTo(window, QPoint(0, 0)), focus->size());
            const QImage focused = window->grab().toImage();
            // The same control without the keyboard's focus ring: after a click elsewhere.
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, window->height() - 1));
            const QImage unfocused = window->grab().toImage();
            QVERIFY2(ringContrast(focused, unfocused, control) > 0.9, qPrintable(focus->objectName()));
            // The click may have moved the focus, and Tab has to go on from the control just
            // checked.
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    };
    app_test::Fixture f;  // an empty folder: the list has no row to show its focus with
    f.window->FormCreate(f.window.get());
    QVERIFY(f.ShowActive());
    f.window->BtnFileDir->setFocus();
    // Focus set by code is not focus reached by key. One Tab forward and one back return to the
    // same button by the keyboard, so its ring is due when the walk starts.
    QTest::keyClick(f.window->BtnFileDir, Qt::Key_Tab);
    QTest::keyClick(f.window.get(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.window->BtnFileDir);
    walk(f.window.get(), 10);

    TfrmHelp help(nullptr, [] { return 0; });
    help.Show();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QTest::keyClick(&help, Qt::Key_Tab);
    walk(&help, 2);
    // Out of the way before the about box is shown, which must become the active window.
    help.hide();

    // The about box's one control is its default button.
    TAboutBox about(nullptr, [](version::TVerResourceKey) { return std::string("Tidybook"); });
    about.Show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // With a single control there is nowhere else to go, but the focus now counts as reached by
    // key.
    QTest::keyClick(&about, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), about.findChild<QPushButton*>("OKButton"));
    walk(&about, 1);
}

void AccessibilityTest::highContrastHelp() {
    // A high-contrast palette (white text on black): the guide takes the
    // palette's colours instead of its cream background.
    const QPalette original = QApplication::palette();
    QPalette dark(Qt::white, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    // Set before the windows are built, and the inner block destroys them before the palette is
    // put back.
    QApplication::setPalette(dark);
    {
        TfrmHelp help(nullptr, [] { return 0; });
        auto* edit = help.findChild<QPlainTextEdit*>("RichEditHelp");
        const QPalette p = edit->palette();
        QVERIFY(a11y::ContrastRatio(p.color(QPalette::Text), p.color(QPalette::Base)) >= a11y::kTextContrast);
        app_test::Fixture f;
        const QPalette hint = f.window->lblMsg1->palette();
        // The label is judged by the roles it paints with, which need not be the Text and Base
        // used for the guide.
        QVERIFY(a11y::ContrastRatio(hint.color(f.window->lblMsg1->foregroundRole()),
                                    hint.color(f.window->lblMsg1->backgroundRole())) >= a11y::kTextContrast);
    }
    QApplication::setPalette(original);
    TfrmHelp help(nullptr, [] { return 0; });
    // The counterpart: a guide built under the restored palette has its cream background, so the
    // switch depends on the palette at that time.
    QCOMPARE(help.findChild<QPlainTextEdit*>("RichEditHelp")->palette().color(QPalette::Base), QColor(255, 251, 240));
}

void AccessibilityTest::layoutFitsTheScreen_data() {
    // A factor on the application's point size: a 10 point font becomes 15 at 1.5 and 30 at 3.0.
    QTest::addColumn<double>("textSize");
    QTest::newRow("text 100 %") << 1.0;
    QTest::newRow("text 150 %") << 1.5;
    QTest::newRow("text 300 %") << 3.0;
}

void AccessibilityTest::layoutFitsTheScreen() {
    // On the screen this test runs on (see CMakeLists.txt): every text at
    // least its size, every control inside its parent, each window inside
    // the work area.
    QFETCH(double, textSize);
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSizeF(original.pointSizeF() * textSize);
    QApplication::setFont(font);
    // A failed check returns from the slot at once; the guard restores the font on that path too,
    // so the next row does not multiply an already enlarged one. Being declared before the
    // windows, it runs after they are destroyed.
    const auto restore = qScopeGuard([&] { QApplication::setFont(original); });
    // Built after the font is set, so that their layout is made for the enlarged text.
    Windows w;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* top : {static_cast<QWidget*>(w.fixture.window.get()), static_cast<QWidget*>(w.help.get()),
                         static_cast<QWidget*>(w.about.get())}) {
        if (top == w.help.get()) w.help->Show();
        else top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        const QString where = top->objectName();
        QVERIFY2(area.contains(top->frameGeometry()),
                 qPrintable(QString("%1: %2,%3 %4x%5 outside the work area %6x%7").arg(where)
                                .arg(top->frameGeometry().x()).arg(top->frameGeometry().y())
                                .arg(top->frameGeometry().width()).arg(top->frameGeometry().height())
                                .arg(area.width()).arg(area.height())));
        for (QWidget* widget : Exposed(top)) {
            if (widget == top || widget->isHidden()) continue;
            const QString name = where + "/" + widget->objectName();
            // The content of a scroll area is the child of its viewport, hence two levels up. It
            // may be larger than the viewport, so it is exempt from the check against its parent.
            const bool scrolled = qobject_cast<QAbstractScrollArea*>(widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr);
            // A default QSize is invalid, and stays so for a widget without a text to measure;
            // such a widget is only checked for lying inside its parent.
            QSize needed;
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty() &&
                                                             label->parentWidget()->objectName() != "Panel1")
                needed = label->sizeHint();
            if (auto* button = qobject_cast<QRadioButton*>(widget); button && !button->text().isEmpty())
                needed = button->sizeHint();
            // A push button's text, icon and margins (its size hint adds the
            // style's smallest width, which no text needs).
            if (auto* button = qobject_cast<QPushButton*>(widget); button && !button->text().isEmpty()) {
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
                const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                // A text 60 wide with a 16 pixel icon and margins of 6 needs 60 + 20 + 12 = 92.
                // The '&' marking a mnemonic is not drawn and so not measured. The height 0 only
                // keeps the size valid until the ink height replaces it.
                needed = QSize(QFontMetrics(button->font()).horizontalAdvance(QString(button->text()).remove('&')) +
                                   icon + 2 * margin,
                               0);
            }
            // Whole: as wide as its text needs, and as high as the text's
            // ink (the designed heights are below Qt's line spacing of the
            // Japanese font, as they always were, without cutting a glyph).
            if (needed.isValid()) {
                const QString text = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                                   : qobject_cast<QAbstractButton*>(widget)->text();
                // The tallest single line, not the sum: lines with ink of 11 and 13 pixels ask for
                // 13. This replaces the height from the size hint.
                int ink = 0;
                for (const QString& line : text.split('\n'))
                    ink = std::max(ink, QFontMetrics(widget->font()).tightBoundingRect(line).height());
                // A height of 0 always passes, so a hint label is held to its width only.
                needed.setHeight(qobject_cast<app::THintLabel*>(widget) ? 0 : ink);
            }
            // Inside its parent: the whole control, or where it has a text,
            // as much of it as the text needs (the design lets some option
            // buttons' empty ends pass their group's edge).
            const QRect used = needed.isValid() ? QRect(widget->pos(), QSize(needed.width(), widget->height()))
                                                : widget->geometry();
            // Both rectangles are in the parent's coordinates. A button at x 90, 120 wide, in a
            // group 200 wide passes when its text needs 80: the used part ends at 170, though the
            // whole control ends at 210.
            if (!scrolled && !qobject_cast<QMenuBar*>(widget) && !widget->inherits("QScrollBar"))
                QVERIFY2(widget->parentWidget()->rect().contains(used), qPrintable(name + " outside its parent"));
            if (needed.isValid())
                QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                         qPrintable(QString("%1: %2x%3 < %4x%5").arg(name).arg(widget->width()).arg(widget->height())
                                        .arg(needed.width()).arg(needed.height())));
        }
        top->hide();
    }
}

int main(int argc, char** argv) {
    // Made before the application and destroyed after it, so it is in place for everything the
    // application does.
    const app_test::TemporaryHome home;
    if (!home.IsValid()) return 2;
    app::TApplication application(argc, argv, language::SystemLanguage());
    // The tests show and close windows one after another; closing the last visible one must not
    // ask the application to quit while later tests still wait for events.
    application.setQuitOnLastWindowClosed(false);
    // Has to live through the whole run: visibleFocus looks for the keyboard's focus ring in
    // windows the tests create later.
    a11y::KeyboardFocus keyboardFocus(application);
    AccessibilityTest test;
    // The exit code is 0 only when no test failed.
    return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"
