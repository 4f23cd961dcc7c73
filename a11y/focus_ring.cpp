#include "a11y/focus_ring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>

#include "a11y/contrast.h"

namespace a11y {

QColor FocusRing::Colour(const QPalette& palette) {
    return FirstContrasting(palette.color(QPalette::Window),
                            {palette.color(QPalette::Highlight), palette.color(QPalette::WindowText)},
                            kPartContrast);
}

namespace {

// Above the control and in its window rather than in its parent, so that a
// parent as tight as the control (a dialog's button box) does not cut the
// ring off.
class RingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_FocusFrame_AboveWidget) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

FocusRing::FocusRing(QWidget* parent) : QFocusFrame(parent) {
    auto* style = new RingStyle;
    style->setParent(this);
    setStyle(style);
}

void FocusRing::paintEvent(QPaintEvent* /*event*/) {
    // The frame is masked to the band outside the control (the style's focus
    // frame margins); filling it draws the ring.
    QPainter painter(this);
    painter.fillRect(rect(), Colour(palette()));
}

KeyboardFocus::KeyboardFocus(QApplication& application) : QObject(&application) {
    application.installEventFilter(this);
    connect(&application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Alt:
            SetActive(true);
            break;
        default:
            if (key->modifiers() & Qt::AltModifier) SetActive(true);
        }
        break;
    }
    // Not the focus events' reasons: a dialog gives its first control a
    // "Tab" focus event when it opens, whatever the user did.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType()) SetActive(false);
        break;
    default:
        break;
    }
    return false;
}

void KeyboardFocus::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    Follow(QApplication::focusWidget());
}

void KeyboardFocus::Follow(QWidget* focus) {
    // A window itself (a menu, a dialog without a control) has no ring.
    if (!active_ || !focus || focus->isWindow() || !focus->parentWidget()) {
        if (ring_) {
            ring_->setWidget(nullptr);
            ring_->hide();
        }
        return;
    }
    if (!ring_) ring_ = new FocusRing(focus->parentWidget());
    ring_->setWidget(focus);
    ring_->update();
}

}  // namespace a11y
