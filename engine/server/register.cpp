/*
 * Registers a factory that makes a new application object, with its own copy of the hook, at each
 * call.
 */
#include "engine/server/register.h"

#include "engine/server/application.h"

namespace engine {

void RegisterBuiltInExcel(automation::Registry& registry, server::SaveHook saveHook) {
    registry.Register("Excel.Application",
                      [saveHook] { return std::make_shared<server::ApplicationObject>(saveHook); });
}

}  // namespace engine
