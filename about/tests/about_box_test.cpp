// The about box under the offscreen platform: its labels from the real
// version information and from failing readers, its placement, and the
// keys and commands that hide it.
#include "about/about_box.h"
#include "about/tests/reporting_application.h"
#include "platform/error.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using version::TVerResourceKey;

namespace {

QString LabelText(const QWidget& box, const char* name) {
    const auto* label = box.findChild<QLabel*>(name);
    // A label that is not found yields a marker with its name, so the comparison fails readably
    // instead of dereferencing null.
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

QStringList FourLabels(const QWidget& box) {
    return {LabelText(box, "ProductName"), LabelText(box, "Version"), LabelText(box, "Copyright"),
            LabelText(box, "Comments")};
}

// The cast holds because main creates the application as a ReportingApplication.
ReportingApplication* App() { return static_cast<ReportingApplication*>(QCoreApplication::instance()); }

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function. The application is shared by all of them, so
    // reports left by one test would otherwise show up in the next.
    void init() { App()->reports.clear(); }

    void labelsFromTheExecutablesVersionInformation() {
        QWidget owner;
        // Declared after its owner and so destroyed first; the box takes itself off the owner's
        // child list before the owner deletes its remaining children.
        TAboutBox box(&owner);
        QCOMPARE(FourLabels(box), (QStringList{"ProductName : Tidybook", "Version : 1.1.0.0",
                                               "Copyright : (C) 2013-2014 Tidybook Project",
                                               QString::fromUtf8("Comments : 奇麗に保存しよう")}));
        // An error raised while the labels were filled would have been recorded here.
        QVERIFY(App()->reports.empty());
        // Each label is as wide as its text, and our values fit inside Panel1.
        const QRect inside = box.findChild<QFrame*>("Panel1")->contentsRect();
        for (const char* name : {"ProductName", "Version", "Copyright", "Comments"}) {
            const auto* label = box.findChild<QLabel*>(name);
            QVERIFY(label->width() >= label->sizeHint().width());
            QVERIFY2(inside.contains(label->geometry()), name);
        }
    }

    void designedLayout() {
        QWidget owner;
        TAboutBox box(&owner);
        QCOMPARE(box.windowTitle(), QString::fromUtf8("バージョン情報"));
        // The designed numbers hold while ScaleForm gets a factor of at most 1, that is, with an
        // application font no larger than 9 points.
        QCOMPARE(box.size(), QSize(298, 213));
        QCOMPARE(box.minimumSize(), box.maximumSize());  // fixed size
        QVERIFY(!(box.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(box.font().pointSize(), 8);
        const auto* panel = box.findChild<QFrame*>("Panel1");
        QCOMPARE(panel->geometry(), QRect(9, 8, 281, 161));
        const auto* icon = box.findChild<QLabel*>("ProgramIcon");
        QCOMPARE(icon->parentWidget(), panel);
        // Relative to Panel1, like the label positions below; the 32 by 32 picture is stretched
        // over this area.
        QCOMPARE(icon->geometry(), QRect(8, 8, 65, 57));
        QVERIFY(icon->hasScaledContents());
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        QCOMPARE(box.findChild<QLabel*>("ProductName")->pos(), QPoint(88, 16));
        QCOMPARE(box.findChild<QLabel*>("Version")->pos(), QPoint(88, 35));
        QCOMPARE(box.findChild<QLabel*>("Copyright")->pos(), QPoint(8, 80));
        QCOMPARE(box.findChild<QLabel*>("Comments")->pos(), QPoint(8, 99));
        const auto* ok = box.findChild<QPushButton*>("OKButton");
        // Centred in the box: (298 - 75) / 2 gives 111.
        QCOMPARE(ok->geometry(), QRect(111, 180, 75, 25));
        QCOMPARE(ok->text(), QString("OK"));
        QVERIFY(ok->isDefault());
        QVERIFY(!box.isModal());
    }

    void emptyValuesLeaveThePrefixes() {
        QWidget owner;
        int calls = 0;
        TAboutBox box(&owner, [&](TVerResourceKey) {
            ++calls;
            return std::string();
        });
        QCOMPARE(FourLabels(box), (QStringList{"ProductName : ", "Version : ", "Copyright : ", "Comments : "}));
        // All four reads happen in the constructor; the box has not been shown.
        QCOMPARE(calls, 4);
        QVERIFY(App()->reports.empty());
    }

    void readerAsksForTheFourKeysInOrder() {
        QWidget owner;
        std::vector<TVerResourceKey> asked;
        TAboutBox box(&owner, [&](TVerResourceKey key) {
            asked.push_back(key);
            return std::string("x");
        });
        // The inner parentheses keep the commas of the braced list from splitting the macro's
        // argument.
        QVERIFY((asked == std::vector<TVerResourceKey>{TVerResourceKey::vrProductName, TVerResourceKey::vrFileVersion,
                                                       TVerResourceKey::vrLegalCopyright,
                                                       TVerResourceKey::vrComments}));
    }

    // No translation table: the first read raises the error, which goes to the
    // application's error report; the box lives on with its designed captions.
    void failureWhileFillingIsReportedAndTheBoxLives() {
        QWidget owner;
        int calls = 0;
        // The return type is spelled out because a body that only throws would deduce void, which
        // does not fit VersionReader.
        auto box = std::make_unique<TAboutBox>(&owner, [&](TVerResourceKey) -> std::string {
            ++calls;
            throw platform::Error("情報の取得に失敗しました");
        });
        // The exception leaves FormCreate at the first read, so the other three keys are not asked
        // for.
        QCOMPARE(calls, 1);
        QCOMPARE(App()->reports, std::vector<std::string>{"情報の取得に失敗しました"});
        // The value is read before the label is touched, so even ProductName keeps its caption
        // from the form.
        QCOMPARE(FourLabels(*box), (QStringList{QString::fromUtf8("製品名: "), QString::fromUtf8("バージョン"),
                                                "Copyright", "Comments"}));
        owner.show();
        box->Show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(calls, 1);  // showing reads nothing
    }

    void firstShowingCentredLaterShowingsKeepThePlace() {
        QWidget owner;
        owner.setGeometry(100, 100, 400, 300);
        owner.show();
        owner.activateWindow();
        // The box centres on the active window's display, so the owner has to be active before the
        // box is shown.
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        TAboutBox box(&owner);
        box.Show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        const QRect area = owner.screen()->availableGeometry();
        // Halving absorbs the rounding of odd sizes: centres at 398 and 399 both give 199.
        QCOMPARE(box.frameGeometry().center().x() / 2, area.center().x() / 2);
        QCOMPARE(box.frameGeometry().center().y() / 2, area.center().y() / 2);
        const QPoint centred = box.pos();

        box.move(centred + QPoint(-300, 120));
        // Read back rather than computed, so the test compares with the place the box really took.
        const QPoint moved = box.pos();
        box.close();
        QVERIFY(box.isHidden());
        box.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The first showing set placed_, so this one does not centre again.
        QCOMPARE(box.pos(), moved);

        // Shown again while open: still the one box, in front, not moved.
        box.Show();
        box.Show();
        QVERIFY(box.isVisible());
        QCOMPARE(box.pos(), moved);
        QCOMPARE(owner.findChildren<TAboutBox*>().size(), 1);
    }

    void centredOnTheDisplayOfTheActiveWindow() {
        const auto screens = QGuiApplication::screens();
        if (screens.size() < 2) QSKIP("needs the second offscreen display");
        QWidget owner;
        // Placed from the second display's own left edge, whatever its offset on the desktop.
        owner.setGeometry(screens[1]->geometry().x() + 100, 100, 400, 300);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        QCOMPARE(owner.screen(), screens[1]);
        TAboutBox box(&owner);
        box.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The whole frame has to lie on that display, not just its centre.
        QVERIFY(screens[1]->availableGeometry().contains(box.frameGeometry()));
        QCOMPARE(box.frameGeometry().center().x() / 2, screens[1]->availableGeometry().center().x() / 2);
    }

    void enterHidesEscapeDoesNot() {
        QWidget owner;
        owner.show();
        // QPointer turns null if the box is deleted, which lets the checks below tell hidden from
        // destroyed. The owner deletes the box at the end.
        QPointer<TAboutBox> box = new TAboutBox(&owner);
        box->Show();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QCOMPARE(QApplication::focusWidget(), box->findChild<QPushButton*>("OKButton"));
        QVERIFY(!owner.isHidden() && owner.isEnabled());  // modeless: the owner stays usable
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(box->isVisible());

        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(box);
        QVERIFY(box->isHidden());

        box->Show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // The keypad's Enter has a key code of its own, apart from Return, so it is tried
        // separately.
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(box->isHidden());
    }

    void okAndTheCloseBoxHideWithoutDestroying() {
        QWidget owner;
        owner.show();
        QPointer<TAboutBox> box = new TAboutBox(&owner);
        box->Show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTest::mouseClick(box->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
        QVERIFY(box && box->isHidden());

        box->Show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(box->close());  // the title bar's close button and Alt+F4 end here
        // Deferred deletions are delivered by hand: a box that deleted itself on closing would be
        // gone before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(box && box->isHidden());
        // The hidden box keeps its filled labels.
        QCOMPARE(LabelText(*box, "ProductName"), QString("ProductName : Tidybook"));
    }
};

int main(int argc, char** argv) {
    // Qt's per-user runtime folder inside one of the test's own, not one it
    // would make in the temporary folder and leave there.
    QTemporaryDir runtime;
    if (!runtime.isValid()) return 2;
    // Set before the application is constructed, so that it is in place during Qt's start-up. The
    // folder object is declared first and therefore removed only after the application is gone.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ReportingApplication app(argc, argv);
    AboutBoxTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "about_box_test.moc"
