/*
 * Ties the choice of server to the creation of its object. CreateExcelApplication asks
 * CurrentExcelServer and returns either a COM object or an in-process ApplicationObject; outside
 * Windows the COM branches are compiled out. RegisterExcelApplication wraps this in a factory, so
 * the choice is made when the factory runs, not at registration.
 */
#include "servers/excel_server.h"

#ifdef _WIN32
#include "automation/com/com_object.h"
#endif
#include "engine/server/application.h"

namespace servers {

namespace {

constexpr const char* kProgId = "Excel.Application";

automation::DispatchPtr CreateBuiltInEngine(const engine::passwords::PasswordSourcePtr& passwords) {
    return std::make_shared<engine::server::ApplicationObject>(engine::server::SaveHook{}, passwords);
}

}  // namespace

ExcelServerKind CurrentExcelServer() {
#ifdef _WIN32
    if (automation::com::IsRegistered(kProgId)) return ExcelServerKind::Excel;
#endif
    return ExcelServerKind::BuiltInEngine;
}

std::string ExcelServerName(ExcelServerKind kind) {
    switch (kind) {
        case ExcelServerKind::Excel: return "インストールされている Excel";
        case ExcelServerKind::BuiltInEngine: return "組み込みのブックエンジン";
    }
    return {};
}

automation::DispatchPtr CreateExcelApplication(const engine::passwords::PasswordSourcePtr& passwords) {
#ifdef _WIN32
    if (CurrentExcelServer() == ExcelServerKind::Excel) return automation::com::CreateObject(kProgId);
#endif
    return CreateBuiltInEngine(passwords);
}

void RegisterExcelApplication(automation::Registry& registry, engine::passwords::PasswordSourcePtr passwords) {
    // The factory holds its own copy of passwords, since the parameter is gone by the time it
    // runs.
    registry.Register(kProgId, [passwords] { return CreateExcelApplication(passwords); });
}

}  // namespace servers
