// The help window under the offscreen platform: text, caption, layout,
// placement on every activation, and the keys and commands that hide it.
#include "about/help_window.h"
#include "about/tests/reporting_application.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QtTest>

#include <map>

namespace {

// The lines of the guide that are fixed word for word.
const std::map<int, const char*> QuotedLines{
        {2, "－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－"},
        {3, "１．使い方"},
        {4, "  \u3000EXCELファイルを開いたときに保存状態がバラバラで綺麗に揃えたいという衝動に"},
        {5, "    駆られて作成しました。"},
        {6, ""},
        {7, "    EXCELファイルを開いた時に"},
        {8, "       ・1シート目が選択されている"},
        {9, "       ・全シートについて"},
        {10, "            ・カーソルがA1の位置にある"},
        {11, "            ・表示が標準である"},
        {12, "            ・倍率が100%である"},
        {13, "    というようにしたかったからです。"},
        {14, "    Tidybookではこれら指定をオプション化し、汎用性をもたせました。    "},
        {15, ""},
        {16, "２．動作環境・前提条件"},
        {17, "    Windows 10以降（tidybook-batchはWindows 7以降）、またはLinux(Debian 12など)。"},
        {18, "    Excelは不要です。WindowsでExcelがインストールされていれば、そのExcelで処理します。"},
        {19, "    インストールはWindowsではインストーラー(.msi)か、zipを任意のフォルダに解凍し、Debianではパッケージを入れてください（コード署名はありません）。"},
        {20, "    不要になった場合は「アプリ」の一覧からアンインストールするか、フォルダごと、またはパッケージを削除してください。"},
        {21, "    （プログラムはレジストリに書き込みません。設定はプログラムと同じフォルダ、書き込めないときは%APPDATA%\\tidybook、Linuxでは~/.config/tidybookに保存します）  "},
        {22, ""},
        {23, "３．その他"},
        {24, "    フォルダはファイルマネージャーのメニュー（「Tidybook で整える」、「送る」など）、アイコンへのドロップ、「tidybook フォルダ」でも指定できます（実行ボタンを押すまでは処理しません）。"},
        {25, "    寄付（アマゾン、楽天等のギフトポイントなど）歓迎します。"},
        {26, "    "},
        {34, "－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－"},
        {35, "   Ver 0.0.0.1 2013/12/08 初期バージョン誕生"},
        {36, "   Ver 1.0.0.0 2014/01/10 リリースバージョン"},
        {37, "   Ver 1.1.0.0 2014/06/29 対象フォルダ名を直接入れたときに反映できるように修正"},
        {38, "                                     TAB順の見直し"},
        {39, "－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－"},
};

// Reads one entry per text block, that is per paragraph of the document. A long line that the box
// wraps on screen still counts once, so the result doesn't depend on the window's width, and an
// empty paragraph gives an empty string.
QStringList Lines(const QPlainTextEdit& edit) {
    QStringList lines;
    for (QTextBlock b = edit.document()->firstBlock(); b.isValid(); b = b.next()) lines << b.text();
    return lines;
}

// isActiveWindow() can say yes before the activation has been delivered,
// so wait for the application's own record of it.
bool ActivateAndWait(QWidget& w) {
    w.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; });
}

// Goes through the window's own Show() instead of activateWindow(), so a true result also proves
// that Show() brings the window to the front as the active one. It gives false when the wait times
// out.
bool ShowAndWait(TfrmHelp& help) {
    help.Show();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &help; });
}

}  // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Every test builds its own owner and help window, so no window
// state carries over. A failed QVERIFY or QCOMPARE returns from the slot at once, so later checks
// may rely on earlier ones.
class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theThirtyNineLines() {
        QWidget owner;
        // Declared after the owner and therefore destroyed before it. Keep this order in every
        // test that has both on the stack.
        TfrmHelp help(&owner, [] { return 0; });
        const auto* edit = help.findChild<QPlainTextEdit*>("RichEditHelp");
        const QStringList lines = Lines(*edit);
        // Comes first because the checks below index the list directly, up to lines[38].
        QCOMPARE(lines.size(), 39);
        for (const auto& [number, text] : QuotedLines) {
            const QString expected = QString::fromUtf8(text);
            QVERIFY2(lines[number - 1] == expected, qPrintable(QString("line %1: [%2]").arg(number).arg(lines[number - 1])));
        }
        // The characters that are easy to lose, spelt out by code point.
        const QString rule(39, QChar(0xFF0D));
        QCOMPARE(lines[1], rule);
        QCOMPARE(lines[33], rule);
        QCOMPARE(lines[38], rule);
        QCOMPARE(lines[3].left(3), QString("  ") + QChar(0x3000));
        QVERIFY(lines[13].endsWith("。    "));
        QVERIFY(lines[20].endsWith(QString::fromUtf8("）  ")));
        QCOMPARE(lines[25], QString("    "));
        // The continuation line is aligned with spaces: 37 of them, then the T of TAB at index 37.
        QCOMPARE(lines[37].indexOf('T'), 37);
        // Lines of our own wording: the program and its author; the terms of use.
        QVERIFY(lines[0].startsWith("Tidybook"));
        QVERIFY(lines[0].contains(QString::fromUtf8("作者")));
        QVERIFY(lines[26].startsWith(QString::fromUtf8("４．")));
        for (int i = 0; i < 6; ++i) {
            const QString number = QString("    ") + QChar(0xFF11 + i) + QChar(0xFF0E);
            QVERIFY2(lines[27 + i].startsWith(number) && lines[27 + i].size() > 6, qPrintable(lines[27 + i]));
            QVERIFY(lines[27 + i][6] != ' ');
        }
    }

    void readOnlyWrappedAndDesigned() {
        QWidget owner;
        TfrmHelp help(&owner, [] { return 0; });
        auto* edit = help.findChild<QPlainTextEdit*>("RichEditHelp");
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(edit->frameShape(), QFrame::NoFrame);
        QCOMPARE(edit->font().pointSize(), 9);
        const QColor cream(255, 251, 240);
        QCOMPARE(edit->palette().color(QPalette::Base), cream);
        const auto* bottom = help.findChild<QFrame*>("PanelBottom");
        QCOMPARE(bottom->palette().color(QPalette::Window), cream);
        QVERIFY(bottom->autoFillBackground());
        QVERIFY(help.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!help.isModal());
        // The Enter checks in tabOrderButtonThenText depend on this: a default button would be
        // clicked by Enter pressed elsewhere in a dialog.
        QVERIFY(!help.findChild<QPushButton*>("BitBtn1")->isDefault());

        help.Show();
        // Sizes and child positions are compared only once the window is on screen, when its
        // layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(help.size(), QSize(500, 594));
        const auto* right = help.findChild<QWidget*>("PanelBottomRight");
        const auto* button = help.findChild<QPushButton*>("BitBtn1");
        // Positions are relative to the parent, and the numbers fit together: 553 + 41 = 594 is
        // the window's height, and 315 + 185 = 500 its width.
        QCOMPARE(bottom->geometry(), QRect(0, 553, 500, 41));
        QCOMPARE(right->geometry(), QRect(315, 0, 185, 41));
        QCOMPARE(button->geometry(), QRect(38, 8, 115, 25));
        QCOMPARE(edit->geometry(), QRect(0, 0, 500, 553));
        QCOMPARE(button->text(), QString::fromUtf8("閉じる(&C)"));
        QVERIFY(!button->icon().isNull());

        // Resized: the strip keeps to the bottom, the button to its right end.
        help.resize(700, 800);
        // Polled, because the new layout may arrive with later events; once the strip is in place
        // the other two can be compared directly. The strip's top is 800 - 41 = 759 and the right
        // panel's left is 700 - 185 = 515.
        QTRY_COMPARE(bottom->geometry(), QRect(0, 759, 700, 41));
        QCOMPARE(right->geometry(), QRect(515, 0, 185, 41));
        QCOMPARE(edit->geometry(), QRect(0, 0, 700, 759));

        // Typing and pasting change nothing.
        const QString before = edit->toPlainText();
        edit->setFocus();
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Delete);
        // Puts known text on the clipboard, since pasting from an empty one would change nothing
        // even in an editable box. Paste is then tried both by key and by calling the slot.
        QGuiApplication::clipboard()->setText("pasted");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        edit->paste();
        QCOMPARE(edit->toPlainText(), before);
    }

    void captionIsTheExecutablesFileName() {
        QWidget owner;
        TfrmHelp help(&owner, [] { return 0; });
        QCOMPARE(help.windowTitle(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        // Pins the name of the test executable itself, so renaming the build target means changing
        // this string too.
        QCOMPARE(help.windowTitle(), QString("help_window_tests"));
    }

    // The expected left is (display width - outer width) / 2, truncated toward zero: (1920 - 517)
    // / 2 gives 701, and (1920 - 1927) / 2 gives -3, not -4. The values hold for one display width
    // only, so the rows are picked by the width of the screen in use.
    void placement_data() {
        QTest::addColumn<int>("outerWidth");
        QTest::addColumn<int>("mainTop");
        QTest::addColumn<int>("left");
        const int display = QGuiApplication::primaryScreen()->geometry().width();
        if (display == 1920) {
            QTest::newRow("1920, 516 wide") << 516 << 0 << 702;
            QTest::newRow("1920, 517 wide") << 517 << 100 << 701;
            QTest::newRow("1920, 1927 wide") << 1927 << 100 << -3;
            QTest::newRow("main window above the display") << 516 << -20 << 702;
        } else if (display == 1024) {
            QTest::newRow("1024, 1031 wide") << 1031 << 0 << -3;
            QTest::newRow("1024, 516 wide") << 516 << 250 << 254;
            QTest::newRow("1024, main window above") << 500 << -20 << 262;
        }
    }

    void placement() {
        QFETCH(int, outerWidth);
        QFETCH(int, mainTop);
        QFETCH(int, left);
        QWidget owner;
        owner.setGeometry(300, 300, 200, 100);
        owner.show();
        QVERIFY(ActivateAndWait(owner));
        TfrmHelp help(&owner, [&] { return mainTop; });
        QVERIFY(ShowAndWait(help));
        // resize() takes the size without the frame, while the rows give the outer width, so the
        // side borders are subtracted. With borders of 4 pixels in total, 516 becomes 512.
        help.resize(outerWidth - (help.frameGeometry().width() - help.width()), help.height());
        // The help window is already active and would get no new activation, so the owner takes it
        // first. Activating help again then places it using the new width.
        QVERIFY(ActivateAndWait(owner));
        QVERIFY(ActivateAndWait(help));
        QCOMPARE(help.frameGeometry().width(), outerWidth);
        // A negative main window top is used as it is: the rows with -20 expect the help window at
        // -20 too.
        QCOMPARE(help.pos(), QPoint(left, mainTop));
        // Its height stays, unless the room below its top is less: then it
        // gives up height so that its close button stays on the screen.
        const int frame = help.frameGeometry().height() - help.height();
        // QRect::bottom() is top + height - 1, hence the + 1. A negative top counts as 0 here.
        // With a work area ending at 768, a top of 250 and no frame, the room is 518, so the
        // height drops from 594 to 518.
        const int room = QGuiApplication::primaryScreen()->availableGeometry().bottom() + 1 -
                         std::max(mainTop, 0) - frame;
        QCOMPARE(help.height(), std::min(594, room));
        QVERIFY(help.frameGeometry().bottom() <= QGuiApplication::primaryScreen()->availableGeometry().bottom());
    }

    void placedAgainOnEveryActivation() {
        QWidget owner;
        owner.setGeometry(300, 200, 400, 300);
        owner.show();
        QVERIFY(ActivateAndWait(owner));
        int maintop = 200;  // what the main window saves when Help is chosen
        // Captured by reference, so each placement reads the current value and the assignment
        // further down takes effect without a new window.
        TfrmHelp help(&owner, [&] { return maintop; });
        QVERIFY(ShowAndWait(help));
        const int centred = (QGuiApplication::primaryScreen()->geometry().width() - help.frameGeometry().width()) / 2;
        QCOMPARE(help.pos(), QPoint(centred, 200));
        QCOMPARE(QApplication::focusWidget(), help.findChild<QPushButton*>("BitBtn1"));

        // Dragged away, then back through the main window: placed again.
        help.move(40, 500);
        QVERIFY(ActivateAndWait(owner));
        // Losing the activation must not move the window; only gaining it does.
        QCOMPARE(help.pos(), QPoint(40, 500));
        QVERIFY(ActivateAndWait(help));
        QCOMPARE(help.pos(), QPoint(centred, 200));

        // The main window moved down: the saved top holds until Help is chosen again.
        owner.move(owner.pos() + QPoint(0, 100));
        QVERIFY(ActivateAndWait(owner));
        QVERIFY(ActivateAndWait(help));
        QCOMPARE(help.pos().y(), 200);
        QVERIFY(ActivateAndWait(owner));
        // Does by hand what the Help command does before showing the window: it saves the owner's
        // present top.
        maintop = owner.pos().y();
        QVERIFY(ShowAndWait(help));
        QCOMPARE(help.pos(), QPoint(centred, maintop));

        // A width the user gave it stays and is used for the centring.
        help.resize(help.width() + 101, help.height());
        QVERIFY(ActivateAndWait(owner));
        QVERIFY(ActivateAndWait(help));
        // Adding 101, an odd number, changes whether the difference is even or odd, so across this
        // test the halving is checked both with and without a remainder.
        QCOMPARE(help.pos().x(), (QGuiApplication::primaryScreen()->geometry().width() - help.frameGeometry().width()) / 2);
    }

    void escapeKeepsItCloseHidesIt() {
        QWidget owner;
        owner.show();
        QVERIFY(ActivateAndWait(owner));
        // The QPointer becomes null if the window is deleted, which lets the checks below tell a
        // hidden window from a destroyed one.
        QPointer<TfrmHelp> help = new TfrmHelp(&owner, [] { return 10; });
        const QString caption = help->windowTitle();
        const QString text = help->findChild<QPlainTextEdit*>("RichEditHelp")->toPlainText();
        QVERIFY(ShowAndWait(*help));

        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(help->isVisible());
        // A key the text box does not use travels on to its parents, so Escape is tried from here
        // as well as on the window itself.
        QTest::keyClick(help->findChild<QPlainTextEdit*>("RichEditHelp"), Qt::Key_Escape);
        QVERIFY(help->isVisible());

        QTest::mouseClick(help->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        // Deferred deletions normally wait for the event loop. Delivering them now would expose a
        // window that deletes itself on closing, before the next check looks at it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(help && help->isHidden());

        help->move(5, 5);
        QVERIFY(ActivateAndWait(owner));
        help->Show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // Exposure can come before activation, so the top is polled until it changes from 5 to the
        // 10 supplied by the callback.
        QTRY_COMPARE(help->pos().y(), 10);  // placed again by the activation
        QCOMPARE(help->windowTitle(), caption);
        QCOMPARE(help->findChild<QPlainTextEdit*>("RichEditHelp")->toPlainText(), text);

        QVERIFY(help->close());  // the close box
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(help && help->isHidden());
    }

    void tabOrderButtonThenText() {
        QWidget owner;
        owner.show();
        TfrmHelp help(&owner, [] { return 0; });
        QVERIFY(ShowAndWait(help));
        auto* button = help.findChild<QPushButton*>("BitBtn1");
        auto* edit = help.findChild<QPlainTextEdit*>("RichEditHelp");
        // focusWidget() is null while no window of the application is active, which is why the
        // test waits for activation first.
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Tab);  // read-only: Tab moves on rather than being typed
        QCOMPARE(QApplication::focusWidget(), button);
        // Backwards from the button must wrap round to the text box, so these two are the only tab
        // stops.
        QTest::keyClick(button, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Enter in the text box clicks nothing: the button is not the default one.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(help.isVisible());
        // Enter on the focused button clicks it, as on any focused button.
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(help.isHidden());
    }
};

int main(int argc, char** argv) {
    // Created before the tests run because no QWidget can exist without an application object.
    // This class also records standard exceptions that escape event handlers, instead of letting
    // them pass up through Qt.
    ReportingApplication app(argc, argv);
    HelpWindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "help_window_test.moc"
