#pragma once
// The keyboard focus made visible on every control of every window: a ring
// two pixels wide just outside the focused control, in the palette's
// highlight colour (its text colour where the highlight stands out less than
// 3:1 from the window). As Windows does with its focus rectangles, the ring
// shows while the keyboard is in use (Tab, an arrow key, Alt or a shortcut)
// and goes with the next mouse click, so that a window used with the mouse
// looks as designed.
#include <QFocusFrame>
#include <QObject>
#include <QPointer>

class QApplication;

namespace a11y {

class FocusRing : public QFocusFrame {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* parent);
    // The ring's colour on the widget's palette.
    static QColor Colour(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Installed once on the application; follows the focus from then on.
class KeyboardFocus : public QObject {
    Q_OBJECT
public:
    explicit KeyboardFocus(QApplication& application);

    // Whether the keyboard is in use, so the ring shows.
    bool Active() const { return active_; }
    // The ring, while it shows round a control.
    const FocusRing* Ring() const { return ring_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetActive(bool active);
    void Follow(QWidget* focus);

    QPointer<FocusRing> ring_;
    bool active_ = false;
};

}  // namespace a11y
