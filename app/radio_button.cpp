/*
 * Keeps a group of sibling buttons at one selection or none, with the tab stop on the selected
 * one. Clicks, Space and arrow keys all end in SetChecked, which silently clears the siblings,
 * then sets this button, and emits Click last, so that a handler already sees the group's final
 * state.
 */
#include "app/radio_button.h"

#include <QKeyEvent>

namespace app {

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) { Init(); }

TRadioButton::TRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) { Init(); }

void TRadioButton::Init() {
    // Exclusivity is kept here: Qt's own cannot leave a group empty.
    setAutoExclusive(false);
    // Whatever sets the state (the form's design included), the tab stop follows it.
    connect(this, &QAbstractButton::toggled, this,
            [this](bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
    setFocusPolicy(isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioButton::SetStateSilently(bool value) {
    // The blocker also holds back toggled, so the connection made in Init does not run and the
    // focus policy is set here.
    const QSignalBlocker quiet(this);
    setChecked(value);
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioButton::SetChecked(bool value) {
    if (value == isChecked()) return;
    if (value && parentWidget()) {
        for (auto* other : parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly))
            if (other != this) other->SetStateSilently(false);
    }
    SetStateSilently(value);
    if (value) emit Click();
}

void TRadioButton::nextCheckState() {
    if (!isChecked()) SetChecked(true);
}

void TRadioButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (!arrow || event->modifiers() != Qt::NoModifier || !parentWidget()) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // The focusable controls of the same parent in tab order, wrapping round.
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    QList<QWidget*> group;
    QWidget* w = this;
    do {
        // ClickFocus passes this test, so arrows reach unselected buttons that Tab skips.
        if (w->parentWidget() == parentWidget() && w->isEnabled() && w->isVisible() &&
            w->focusPolicy() != Qt::NoFocus)
            group.append(w);
        w = w->nextInFocusChain();
    } while (w && w != this);
    if (!group.contains(this)) group.prepend(this);
    const qsizetype at = group.indexOf(this);
    // Going back adds size - 1, which keeps the index from turning negative: from 0 in a group of
    // four, (0 + 3) % 4 = 3.
    QWidget* target = group.at((at + (forward ? 1 : group.size() - 1)) % group.size());
    event->accept();
    if (target == this) return;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* radio = qobject_cast<TRadioButton*>(target)) radio->SetChecked(true);
}

}  // namespace app
