#pragma once
// Which server answers "Excel.Application": on Windows the Excel installed
// there whenever the system knows one, else (and everywhere else) the
// built-in workbook engine.
#include <string>

#include "automation/registry.h"
#include "engine/passwords/password_source.h"

namespace servers {

enum class ExcelServerKind { Excel, BuiltInEngine };

// Decided at each call: Excel may be installed or removed while we run.
ExcelServerKind CurrentExcelServer();

// For the user, in Japanese.
std::string ExcelServerName(ExcelServerKind kind);

// A new instance of the server CurrentExcelServer() names at this moment.
// The built-in engine asks `passwords` for the password of a workbook with a
// password to open (null: only Excel's default password opens); Excel asks
// the user itself. Raises automation::Error when it cannot be started.
automation::DispatchPtr CreateExcelApplication(const engine::passwords::PasswordSourcePtr& passwords = {});

// Registers CreateExcelApplication(passwords) as "Excel.Application".
void RegisterExcelApplication(automation::Registry& registry, engine::passwords::PasswordSourcePtr passwords = {});

}  // namespace servers
