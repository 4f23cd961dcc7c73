// The password dialog of a window's run under the offscreen platform: what
// it shows, a typed password (wrong, then right), スキップ, 中止, and a password
// of the run opening the next workbook without asking. The workbooks are
// the scripted server's; those named in `locked` open only with their
// password, asked for as the built-in engine asks for it.
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <map>

#include "app/password_dialog.h"
#include "engine/passwords/find_password.h"
#include "normalise/messages.h"
#include "normalise/tests/scripted_excel.h"
#include "test_classes.h"
#include "test_support.h"

using app_test::Fixture;
using engine::crypto::SecretString;

namespace {

using Strings = std::vector<std::string>;

// What a person does at one password dialog; the dialog's texts are noted first.
using Action = std::function<void(app::TPasswordDialog&)>;

Action Type(const QString& password) {
    return [password](app::TPasswordDialog& d) {
        // Typed as an input method gives text (key events carry ASCII only).
        d.EditPassword->insert(password);
        QTest::keyClick(d.EditPassword, Qt::Key_Return);
    };
}
Action Click(QPushButton* app::TPasswordDialog::*button) {
    return [button](app::TPasswordDialog& d) { QTest::mouseClick(d.*button, Qt::LeftButton); };
}

// Answers the password dialogs of a run in turn, each once, and notes what
// each one said: "name | wrong" or "name".
class Person {
public:
    explicit Person(std::deque<Action> actions) : actions_(std::move(actions)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(20);
    }
    Strings seen;
    bool progressVisible = false;  // the progress dialog showed behind a password dialog

private:
    void Look() {
        auto* dialog = qobject_cast<app::TPasswordDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()) return;
        dialog->setProperty("answered", true);
        seen.push_back(dialog->lblBook->text().toStdString() + (dialog->lblWrong->isVisibleTo(dialog) ? " | wrong" : ""));
        if (auto* progress = qobject_cast<QProgressDialog*>(dialog->parentWidget())) progressVisible = progress->isVisible();
        if (actions_.empty()) {
            dialog->reject();
            return;
        }
        Action next = std::move(actions_.front());
        actions_.pop_front();
        next(*dialog);
    }
    std::deque<Action> actions_;
    QTimer timer_;
};

std::string Asking(const std::string& name) {
    return "ブック「" + name + "」にはパスワードが設定されています。\n開くためのパスワードを入力してください。";
}

// A window over a.xlsx, b.xlsx and c.xlsx whose server opens b and c only
// with their passwords.
class LockedRun {
public:
    explicit LockedRun(std::map<std::string, std::string> locked) : locked_(std::move(locked)) {
        app_test::ProbeMain& w = *f.window;
        w.FormCreate(&w);
        excel.beforeOpen = [this](const std::string& path) {
            const std::string name = std::filesystem::path(path).filename().string();
            const auto it = locked_.find(name);
            if (it == locked_.end()) return;
            namespace pw = engine::passwords;
            try {
                pw::FindPassword(path, f.window->Passwords().get(),
                                 [&](const SecretString& p) { return p == engine::crypto::ToSecret(it->second); });
            } catch (const pw::Stopped& e) {
                throw automation::Error(automation::ErrorCode::Cancelled, e.what());
            } catch (const pw::PasswordNeeded& e) {
                throw automation::Error(automation::ErrorCode::PasswordRefused, e.what());
            } catch (const pw::WrongPassword& e) {
                throw automation::Error(automation::ErrorCode::PasswordRefused, e.what());
            }
        };
        f.servers.Register("Excel.Application", [this] { return excel.Start(); });
    }
    Strings Run() {
        const std::size_t before = excel.opened.size();
        QTest::mouseClick(f.window->BitBtn1, Qt::LeftButton);
        Strings names;
        for (std::size_t i = before; i < excel.opened.size(); ++i)
            names.push_back(std::filesystem::path(excel.opened[i]).filename().string());
        return names;
    }

    Fixture f{QStringList{"a.xlsx", "b.xlsx", "c.xlsx"}};
    normalise::testing::ScriptedExcel excel;

private:
    std::map<std::string, std::string> locked_;
};

}  // namespace

void PasswordDialogTest::dialogAsDesigned() {
    QWidget window;
    app::TPasswordDialog dialog(&window, "tidybook", "/data/給与.xlsx", true);
    QCOMPARE(dialog.windowTitle(), QString("パスワード - tidybook"));
    QCOMPARE(dialog.lblBook->text().toStdString(), Asking("給与.xlsx"));
    QVERIFY(dialog.lblWrong->isVisibleTo(&dialog));
    QCOMPARE(dialog.EditPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.EditPassword->maxLength(), 255);
    QCOMPARE(dialog.BtnSkip->text(), QString("スキップ"));
    QCOMPARE(dialog.BtnStop->text(), QString("中止"));
    // Nothing to try until something is typed.
    QVERIFY(!dialog.BtnOk->isEnabled());
    QTest::keyClicks(dialog.EditPassword, "x");
    QVERIFY(dialog.BtnOk->isEnabled());
    app::TPasswordDialog first(&window, "tidybook", "/data/a.xlsx", false);
    QVERIFY(!first.lblWrong->isVisibleTo(&first));
}

void PasswordDialogTest::typedPasswordIsRememberedForTheRun() {
    LockedRun run({{"b.xlsx", "秘密 1"}, {"c.xlsx", "秘密 1"}});
    QVERIFY(run.f.ShowActive());
    {
        Person person({Type("wrong"), Type("秘密 1")});
        QCOMPARE(run.Run(), (Strings{"a.xlsx", "b.xlsx", "c.xlsx"}));
        // Asked again after the wrong one; c opened with b's password, unasked.
        QCOMPARE(person.seen, (Strings{Asking("b.xlsx"), Asking("b.xlsx") + " | wrong"}));
    }
    QCOMPARE(run.f.dialogs.messages, Strings{normalise::kDoneMessage});
    QVERIFY(!run.f.window->findChild<QProgressDialog*>());
    QCOMPARE(run.f.window->Passwords()->Known().size(), std::size_t{0});  // forgotten at the run's end
    {
        // The next run asks again.
        Person person({Type("秘密 1")});
        QCOMPARE(run.Run(), (Strings{"a.xlsx", "b.xlsx", "c.xlsx"}));
        QCOMPARE(person.seen, (Strings{Asking("b.xlsx")}));
    }
}

void PasswordDialogTest::skipLeavesTheWorkbookWithItsReason() {
    LockedRun run(std::map<std::string, std::string>{{"b.xlsx", "x"}});
    QVERIFY(run.f.ShowActive());
    Person person({Click(&app::TPasswordDialog::BtnSkip)});
    QCOMPARE(run.Run(), (Strings{"a.xlsx", "c.xlsx"}));
    QCOMPARE(person.seen, (Strings{Asking("b.xlsx")}));
    QCOMPARE(run.f.dialogs.messages,
             Strings{"完了しました\n\n保存できなかったブック:\nb.xlsx\n"
                     "  ブック「b.xlsx」を開けません: パスワードが入力されなかったため、開きませんでした"});
}

void PasswordDialogTest::stopEndsTheRunBeforeTheWorkbook() {
    LockedRun run({{"b.xlsx", "x"}, {"c.xlsx", "x"}});
    QVERIFY(run.f.ShowActive());
    Person person({Click(&app::TPasswordDialog::BtnStop)});
    QCOMPARE(run.Run(), (Strings{"a.xlsx"}));
    QCOMPARE(person.seen, (Strings{Asking("b.xlsx")}));
    QCOMPARE(run.f.dialogs.messages, Strings{normalise::CancelledMessage(1, 3, {})});
    QVERIFY(!run.f.window->findChild<QProgressDialog*>());
}

void PasswordDialogTest::theProgressDialogWaitsBehindIt() {
    LockedRun run(std::map<std::string, std::string>{{"b.xlsx", "x"}});
    QVERIFY(run.f.ShowActive());
    // Long enough for the progress dialog to have shown before b is reached.
    run.excel.beforeOpen = [inner = run.excel.beforeOpen](const std::string& path) {
        if (path.ends_with("a.xlsx")) QTest::qWait(700);
        inner(path);
    };
    Person person({[](app::TPasswordDialog& d) {
        // The run waits while the dialog is open.
        QTest::qWait(300);
        Type("x")(d);
    }});
    QCOMPARE(run.Run(), (Strings{"a.xlsx", "b.xlsx", "c.xlsx"}));
    QVERIFY(person.progressVisible);
    QCOMPARE(run.f.dialogs.messages, Strings{normalise::kDoneMessage});
}
