/*
 * Registers a factory that builds a separate ApplicationObject, with its own state, at each call.
 */
#include "engine/server/register.h"

#include "engine/server/application.h"

namespace engine {

void RegisterBuiltInExcel(automation::Registry& registry, server::SaveHook saveHook,
                          passwords::PasswordSourcePtr passwords) {
    // Captured by value because the factory can run after this function has returned.
    registry.Register("Excel.Application", [saveHook, passwords] {
        return std::make_shared<server::ApplicationObject>(saveHook, passwords);
    });
}

}  // namespace engine
