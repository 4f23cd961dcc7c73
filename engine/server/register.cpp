#include "engine/server/register.h"

#include "engine/server/application.h"

namespace engine {

void RegisterBuiltInExcel(automation::Registry& registry) {
    registry.Register("Excel.Application",
                      [] { return std::make_shared<server::ApplicationObject>(); });
}

}  // namespace engine
