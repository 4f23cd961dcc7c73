#pragma once
// Registers the built-in workbook engine as the "Excel.Application" server.
#include "automation/registry.h"
#include "engine/server/excel_state.h"

namespace engine {

// Each instance started reports its saves to `saveHook` (and writes nothing
// when the hook says so) and asks `passwords` for the password of a workbook
// with a password to open.
void RegisterBuiltInExcel(automation::Registry& registry, server::SaveHook saveHook = {},
                          passwords::PasswordSourcePtr passwords = {});

}  // namespace engine
