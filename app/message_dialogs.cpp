#include "app/message_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>

#include "language/catalogue.h"

namespace app {

namespace {

constexpr const char* kMessageName = QT_TRANSLATE_NOOP("app::MessageDialogs", "メッセージ");
constexpr const char* kErrorName = QT_TRANSLATE_NOOP("app::MessageDialogs", "エラー");

// Ctrl+C copies the caption and the text, as Windows' message boxes do
// (Qt does so only on Windows): a message can be pasted into a report.
class CopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(windowTitle() + "\n\n" + text() + "\n");
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

void Show(QMessageBox::Icon icon, const QString& title, const std::string& text) {
    // Owned by the window in use, so that it stays in front of it.
    CopyableMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // The caption is the program's name; a screen reader names the box for its kind.
    box.setAccessibleName(QCoreApplication::translate("app::MessageDialogs",
                                                      icon == QMessageBox::Critical ? kErrorName : kMessageName));
    box.exec();
}

}  // namespace

MessageDialogs::MessageDialogs(const std::string& title, language::Language language)
    : title_(QString::fromStdString(title)), language_(language) {}

void MessageDialogs::ShowMessage(const std::string& text) {
    Show(QMessageBox::NoIcon, title_, language::Translate(language_, text));
}

void MessageDialogs::ShowError(const std::string& text) {
    Show(QMessageBox::Critical, title_, platform::ErrorReportText(language::Translate(language_, text)));
}

}  // namespace app
