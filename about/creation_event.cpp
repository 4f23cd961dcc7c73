/*
 * Registers the creation event's type once and gives that same value afterwards.
 */
#include "about/creation_event.h"

namespace about {

QEvent::Type CreationEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace about
