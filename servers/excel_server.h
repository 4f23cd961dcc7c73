#pragma once
// Which server answers "Excel.Application": on Windows the Excel installed
// there whenever the system knows one, else (and everywhere else) the
// built-in workbook engine.
#include <string>

#include "automation/registry.h"

namespace servers {

enum class ExcelServerKind { Excel, BuiltInEngine };

// Decided at each call: Excel may be installed or removed while we run.
ExcelServerKind CurrentExcelServer();

// For the user, in Japanese.
std::string ExcelServerName(ExcelServerKind kind);

// A new instance of the server CurrentExcelServer() names at this moment.
// Raises automation::Error when it cannot be started.
automation::DispatchPtr CreateExcelApplication();

// Registers CreateExcelApplication as "Excel.Application".
void RegisterExcelApplication(automation::Registry& registry);

}  // namespace servers
