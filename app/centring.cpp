/*
 * Plain arithmetic for placing windows: centring one on a display, and pushing a position back
 * inside an area.
 */
#include "app/centring.h"

#include <QRect>
#include <algorithm>

namespace app {

QPoint CentredPosition(QSize display, QSize window) {
    // C++ integer division truncates toward zero, as required.
    return {(display.width() - window.width()) / 2, (display.height() - window.height()) / 2};
}

QPoint KeptInside(QPoint position, QSize window, const QRect& area) {
    // The maximum is taken last, so the left edge wins: for an area from 0, 100 wide, a 150-wide
    // window gives -50, then 0.
    const int x = std::max(area.left(), std::min(position.x(), area.left() + area.width() - window.width()));
    const int y = std::max(area.top(), std::min(position.y(), area.top() + area.height() - window.height()));
    return {x, y};
}

}  // namespace app
