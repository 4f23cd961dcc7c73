/*
 * Gives both windows the same fixed content, a title and one label, and the same non-blocking way
 * of appearing. Qt::Window keeps each a separate top-level window although it has a parent, and a
 * non-null owner deletes it.
 */
#include "app/companion_windows.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

namespace {

void Fill(QWidget* window, const QString& title) {
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QCoreApplication::translate("app::Companion", "準備中です"), window));
    window->resize(320, 120);
}

// On a window already open, show() changes nothing, so raise() and activateWindow() bring it
// forward.
void ShowInFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

TfrmHelp::TfrmHelp(QWidget* owner, std::function<int()> /*maintop*/) : QWidget(owner, Qt::Window) {
    Fill(this, QCoreApplication::translate("app::Companion", "ヘルプ"));
}

void TfrmHelp::Show() { ShowInFront(this); }

TAboutBox::TAboutBox(QWidget* owner) : QWidget(owner, Qt::Window) {
    Fill(this, QCoreApplication::translate("app::Companion", "バージョン情報"));
}

void TAboutBox::Show() { ShowInFront(this); }

}  // namespace app

