// The program in English, as on a system whose language is not Japanese:
// the translations built beside the program are complete, and every text of
// every window, dialog and message box reads in English. The Japanese side
// is what the other window tests check.
#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QXmlStreamReader>
#include <functional>

#include "about/about_box.h"
#include "about/help_window.h"
#include "app/application.h"
#include "app/frmmain.h"
#include "app/password_dialog.h"
#include "app/run_progress.h"
#include "test_support.h"

namespace {

app::TApplication& App() { return *static_cast<app::TApplication*>(qApp); }

bool HasJapanese(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
    }
    return false;
}

QStringList Placeholders(const QString& text) {
    QStringList found;
    for (const QRegularExpressionMatch& m : QRegularExpression("%\\d").globalMatch(text)) found << m.captured();
    found.sort();
    return found;
}

// Every text a user reads on `window` and its children, named by where it is.
QStringList Texts(QWidget* window) {
    QStringList texts;
    const auto add = [&](const QObject* where, const QString& text) {
        if (!text.trimmed().isEmpty()) texts << where->objectName() + ": " + text;
    };
    for (const QLabel* w : window->findChildren<QLabel*>()) add(w, w->text());
    for (const QAbstractButton* w : window->findChildren<QAbstractButton*>()) add(w, w->text());
    for (const QGroupBox* w : window->findChildren<QGroupBox*>()) add(w, w->title());
    for (const QAction* a : window->findChildren<QAction*>()) add(a, a->text());
    for (const QTextEdit* w : window->findChildren<QTextEdit*>()) add(w, w->toPlainText());
    for (const QPlainTextEdit* w : window->findChildren<QPlainTextEdit*>()) add(w, w->toPlainText());
    return texts;
}

void VerifyEnglish(const QStringList& texts, int count) {
    QVERIFY2(texts.size() == count, qPrintable(texts.join(" | ")));
    for (const QString& text : texts) QVERIFY2(!HasJapanese(text), qPrintable("untranslated: " + text));
}

}  // namespace

class LanguageWindowTest : public QObject {
    Q_OBJECT
private slots:
    void translationsComplete();
    void mainWindow();
    void helpWindowAndAboutBox();
    void progressDialog();
    void passwordDialog();
    void messagesOfTheWindow();
};

void LanguageWindowTest::translationsComplete() {
    QFile ts(TIDYBOOK_TS_FILE);
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    QString context, source;
    int messages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString type = xml.attributes().value("type").toString();
            const QString english = xml.readElementText();
            ++messages;
            QVERIFY2(type.isEmpty(), qPrintable(type + ": " + source));
            QVERIFY2(!english.isEmpty() && !HasJapanese(english), qPrintable(source));
            QCOMPARE(Placeholders(english), Placeholders(source));
            // What the program gets from the compiled file beside it.
            QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), english);
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 70);
}

void LanguageWindowTest::mainWindow() {
    app_test::Fixture f;
    app_test::ProbeMain& w = *f.window;
    w.FormCreate(&w);
    const QStringList texts = Texts(&w);
    // Labels (the hint one text; the two invisible twins that carry the boxes'
    // keys), buttons, group boxes, menus and their items: every one there, in English.
    VerifyEnglish(texts, 29);
    QCOMPARE(w.BitBtn1->text(), QStringLiteral("Run"));
    QCOMPARE(w.BitBtn2->text(), QStringLiteral("&Close"));
    QCOMPARE(w.GroupBoxBook->title(), QStringLiteral("Workbook view"));
    QCOMPARE(w.RadioButtonBook2->text(), QStringLiteral("Page break view"));
    QCOMPARE(w.En1->text(), QStringLiteral("E&xit"));
    QCOMPARE(w.FileF1->title(), QStringLiteral("&File"));
    // The caption is the executable's name in every language.
    QCOMPARE(w.windowTitle(), QStringLiteral("tidybook"));
    // The English texts fit their controls as designed: none is cut off.
    for (QLabel* label : {w.lblFileDir, w.lblFile, static_cast<QLabel*>(w.lblMsg1)})
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>())
        QVERIFY2(button->width() >= button->sizeHint().width(),
                 qPrintable(QString("%1: %2 < %3").arg(button->text()).arg(button->width()).arg(button->sizeHint().width())));
}

void LanguageWindowTest::helpWindowAndAboutBox() {
    QWidget owner;
    auto* help = new TfrmHelp(&owner, [] { return 0; });
    const QStringList helpTexts = Texts(help);
    VerifyEnglish(helpTexts, 2);
    // The guide keeps its 40 lines, each translated.
    const QString guide = help->findChild<QTextEdit*>() ? help->findChild<QTextEdit*>()->toPlainText()
                                                         : help->findChild<QPlainTextEdit*>()->toPlainText();
    QCOMPARE(guide.split('\n').size(), 40);
    QVERIFY(guide.startsWith("Tidybook  A tool that re-saves"));

    auto* about = new TAboutBox(&owner, [](version::TVerResourceKey key) -> std::string {
        return key == version::TVerResourceKey::vrComments ? "奇麗に保存しよう" : "Tidybook";
    });
    VerifyEnglish(Texts(about), 5);
    QVERIFY(!HasJapanese(about->windowTitle()));
    QVERIFY(Texts(about).contains("Comments: Comments : Save it tidy"));
}

void LanguageWindowTest::progressDialog() {
    QWidget window;
    app::RunProgress progress(&window, "tidybook", std::chrono::milliseconds(0));
    progress.WorkbookStarting(0, 2, "/tmp/売上.xlsx");
    QProgressDialog& dialog = progress.Dialog();
    auto* stop = dialog.findChild<QPushButton*>();
    QVERIFY(stop);
    QCOMPARE(stop->text(), QStringLiteral("Stop"));
    QCOMPARE(dialog.labelText(), QStringLiteral("1 / 2\n売上.xlsx"));  // the name as it is
    progress.RequestCancel();
    QCOMPARE(dialog.labelText(), QStringLiteral("Stopping…\nThe run stops when the workbook in hand is finished."));
}

void LanguageWindowTest::passwordDialog() {
    QWidget window;
    app::TPasswordDialog dialog(&window, "tidybook", "/tmp/給与.xlsx", true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Password - tidybook"));
    const QStringList texts = Texts(&dialog);
    QVERIFY(texts.contains("lblBook: The workbook \"給与.xlsx\" has a password to open.\nEnter its password."));
    QVERIFY(texts.contains("BtnSkip: Skip"));
    QVERIFY(texts.contains("BtnStop: Stop"));
    QVERIFY(texts.contains("lblWrong: Wrong password."));
    // Everything but the workbook's own name.
    QStringList others = texts;
    others.removeAll("lblBook: The workbook \"給与.xlsx\" has a password to open.\nEnter its password.");
    VerifyEnglish(others, 5);
}

void LanguageWindowTest::messagesOfTheWindow() {
    // The window's own messages, and the core's, through the program's real
    // message boxes.
    app_test::Fixture f;
    app::TfrmMain w(App().Dialogs(), f.servers, "/opt/tidybook/tidybook");
    w.FormCreate(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList seen;
    const auto read = [&](std::function<void()> step) {
        app_test::WhenModalOpens([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) seen << box->text();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                seen << dialog->windowTitle();
                dialog->reject();
            }
        });
        step();
    };
    read([&] {
        w.EditFileDir->setText("/no/such/folder");
        QTest::mouseClick(w.BtnFile, Qt::LeftButton);
    });
    read([&] { QTest::mouseClick(w.BitBtn1, Qt::LeftButton); });  // nothing listed: completes
    read([&] {
        w.RadioButtonZoom3->SetChecked(true);
        w.EditZoom->SetText("5");
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    });
    read([&] { QTest::mouseClick(w.BtnFileDir, Qt::LeftButton); });
    QCOMPARE(seen, QStringList({"Folder not found", "Done", "Enter a zoom between 10 and 400.", "Choose the folder"}));
}

int main(int argc, char** argv) {
    const app_test::TemporaryHome home;
    if (!home.IsValid()) return 2;
    // As the program starts on an English system: its translations are
    // found beside the executable, as they are beside the built program.
    app::TApplication application(argc, argv, language::Language::English);
    application.setQuitOnLastWindowClosed(false);
    LanguageWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_window_test.moc"
