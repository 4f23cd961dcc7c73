#pragma once
// A window's creation handler runs as an event sent to the window, so that
// its failures take the same road as every other handler's: through
// QApplication::notify to the application's error report.
#include <QEvent>

namespace about {

QEvent::Type CreationEventType();

}  // namespace about
