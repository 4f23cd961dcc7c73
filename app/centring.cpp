#include "app/centring.h"

namespace app {

QPoint CentredPosition(QSize display, QSize window) {
    // C++ integer division truncates toward zero, as required.
    return {(display.width() - window.width()) / 2, (display.height() - window.height()) / 2};
}

}  // namespace app
