#include "app/message_dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

namespace {

void Show(QMessageBox::Icon icon, const QString& title, const std::string& text) {
    // Owned by the window in use, so that it stays in front of it.
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

MessageDialogs::MessageDialogs(const std::string& title) : title_(QString::fromStdString(title)) {}

void MessageDialogs::ShowMessage(const std::string& text) { Show(QMessageBox::NoIcon, title_, text); }

void MessageDialogs::ShowError(const std::string& text) {
    Show(QMessageBox::Critical, title_, platform::ErrorReportText(text));
}

}  // namespace app
