#pragma once
// Registers the built-in workbook engine as the "Excel.Application" server.
#include "automation/registry.h"
#include "engine/server/excel_state.h"

namespace engine {

// Each instance started reports its saves to `saveHook` (and writes nothing
// when the hook says so).
void RegisterBuiltInExcel(automation::Registry& registry, server::SaveHook saveHook = {});

}  // namespace engine
