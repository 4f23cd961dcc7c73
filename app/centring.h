#pragma once
// Where a window goes to be centred on a display.
#include <QPoint>
#include <QSize>

class QRect;

namespace app {

// Left and top of a window of outer size `window` centred on a display of
// size `display`: the differences halved, truncated toward zero, so a window
// larger than the display gets a negative position (-51 halves to -25).
QPoint CentredPosition(QSize display, QSize window);

// `position` moved as little as needed for a window of that size to lie
// inside `area` (its top-left corner wins where the window is larger).
QPoint KeptInside(QPoint position, QSize window, const QRect& area);

}  // namespace app
