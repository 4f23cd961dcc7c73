/*
 * Passes typed characters through OnKeyPress before QLineEdit takes them, with Filter shared by
 * key events and committed input-method text. The length limit is refitted after each text change.
 * Text set by code may therefore exceed it, while typing cannot lengthen that text further.
 */
#include "app/edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "app/typed_character.h"

namespace app {

namespace {
constexpr int kQtMaxLength = 32767;  // QLineEdit's default
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { FitLimit(); });
}

void TEdit::FitLimit() {
    const int length = static_cast<int>(text().size());
    // QLineEdit cuts text beyond its maximum, so this never goes below the current length: with
    // maxLength_ 3, a loaded "12345" gives 5, and deleting two characters brings it back to 3.
    QLineEdit::setMaxLength(maxLength_ == 0 ? std::max(kQtMaxLength, length) : std::max(maxLength_, length));
}

void TEdit::SetMaxLength(int value) {
    maxLength_ = std::max(0, value);
    FitLimit();
}

void TEdit::SetText(const QString& value) {
    QLineEdit::setMaxLength(std::max(static_cast<int>(value.size()), kQtMaxLength));
    setText(value);
    // setText emits no textChanged for identical text, so the limit raised above is refitted here.
    FitLimit();
}

std::u16string TEdit::Filter(const std::u16string& typed) {
    std::u16string kept;
    for (char16_t c : typed) {
        if (OnKeyPress) OnKeyPress(this, c);
        if (c != 0) kept += c;
    }
    return kept;
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    const std::u16string typed = TypedCharacters(*event);
    if (typed.empty() || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const std::u16string kept = Filter(typed);
    // Unchanged input takes the normal path, so Backspace and Enter keep their usual actions.
    if (kept == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Some characters discarded or replaced: take the printable rest only.
    event->accept();
    QString rest;
    for (char16_t c : kept)
        if (c >= 0x20 && c != 0x7f) rest += QChar(c);
    if (!rest.isEmpty() && !isReadOnly()) insert(rest);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Committed text is typed text too; the preedit being composed is not.
    const QString commit = event->commitString();
    if (!commit.isEmpty() && OnKeyPress) {
        const std::u16string kept = Filter(commit.toStdU16String());
        event->setCommitString(QString::fromStdU16String(kept), event->replacementStart(),
                               event->replacementLength());
    }
    QLineEdit::inputMethodEvent(event);
}

}  // namespace app
