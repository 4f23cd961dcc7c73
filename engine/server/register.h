#pragma once
// Registers the built-in workbook engine as the "Excel.Application" server.
#include "automation/registry.h"

namespace engine {

void RegisterBuiltInExcel(automation::Registry& registry);

}  // namespace engine
