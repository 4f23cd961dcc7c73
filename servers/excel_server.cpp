/*
 * Chooses the server behind one program identifier and creates its instances.
 * CreateExcelApplication asks CurrentExcelServer and then goes to COM or to the built-in engine.
 */
#include "servers/excel_server.h"

#ifdef _WIN32
#include "automation/com/com_object.h"
#endif
#include "engine/server/application.h"

namespace servers {

namespace {

constexpr const char* kProgId = "Excel.Application";

automation::DispatchPtr CreateBuiltInEngine() { return std::make_shared<engine::server::ApplicationObject>(); }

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
    // Reached only by a value outside the enumerators; the switch covers both.
    return {};
}

automation::DispatchPtr CreateExcelApplication() {
#ifdef _WIN32
    if (CurrentExcelServer() == ExcelServerKind::Excel) return automation::com::CreateObject(kProgId);
#endif
    return CreateBuiltInEngine();
}

void RegisterExcelApplication(automation::Registry& registry) {
    // Passes the function itself, so the choice is made when it runs and not at registration.
    registry.Register(kProgId, CreateExcelApplication);
}

}  // namespace servers
