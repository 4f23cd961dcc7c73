#include "app/radio_button.h"

#include <QKeyEvent>

namespace app {

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) { Init(); }

TRadioButton::TRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) { Init(); }

void TRadioButton::Init() {
    // Qt's exclusivity, which also tells assistive technology that the
    // buttons of a parent are one group of radio buttons; it is lifted for
    // the moment a button is cleared, since a group may end with none.
    setAutoExclusive(true);
    // Whatever sets the state (the form's design included), the tab stop follows it.
    connect(this, &QAbstractButton::toggled, this,
            [this](bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
    setFocusPolicy(isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioButton::SetStateSilently(bool value) {
    const QSignalBlocker quiet(this);
    if (!value) setAutoExclusive(false);
    setChecked(value);
    setAutoExclusive(true);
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
        // Qt moves an exclusive group's choice on any arrow; with a modifier
        // the arrow only moves the focus on, as it does outside a group.
        if (arrow) setAutoExclusive(false);
        QRadioButton::keyPressEvent(event);
        setAutoExclusive(true);
        return;
    }
    // The focusable controls of the same parent in tab order, wrapping round.
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    QList<QWidget*> group;
    QWidget* w = this;
    do {
        if (w->parentWidget() == parentWidget() && w->isEnabled() && w->isVisible() &&
            w->focusPolicy() != Qt::NoFocus)
            group.append(w);
        w = w->nextInFocusChain();
    } while (w && w != this);
    if (!group.contains(this)) group.prepend(this);
    const qsizetype at = group.indexOf(this);
    QWidget* target = group.at((at + (forward ? 1 : group.size() - 1)) % group.size());
    event->accept();
    if (target == this) return;
    // Chosen before it takes the focus, so that a screen reader announces
    // the new choice as checked.
    if (auto* radio = qobject_cast<TRadioButton*>(target)) radio->SetChecked(true);
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace app
