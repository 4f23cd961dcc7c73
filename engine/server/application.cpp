/*
 * Answers automation calls on the application object by member name. The objects it returns are
 * made anew at each call but share this instance's state or its open workbook, so two references
 * to the active workbook act on the same document.
 */
#include "engine/server/application.h"

#include "engine/model/excel_window.h"
#include "engine/server/members.h"
#include "engine/server/sheet_object.h"
#include "engine/server/window_object.h"
#include "engine/server/workbook_object.h"

namespace engine::server {

using automation::CallKind;
using automation::DispatchPtr;
using automation::Variant;

ApplicationObject::ApplicationObject(SaveHook saveHook, passwords::PasswordSourcePtr passwords)
    : excel_(std::make_shared<ExcelState>()) {
    excel_->saveHook = std::move(saveHook);
    excel_->passwords = std::move(passwords);
}

Variant ApplicationObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    const bool put = kind == CallKind::Put;
    if (Is(member, "Visible")) {
        // Accepted and remembered; the engine has no window to show.
        if (put) excel_->visible = PutValue(args).ToBool();
        else ExpectArgs(args, 0);
        return put ? Variant() : Variant(excel_->visible);
    }
    // Visible is the one property that can be put; past this point a put is refused even for a
    // name that can be read.
    if (put) throw automation::Error::UnknownName(std::string(member));
    if (Is(member, "Quit")) {
        ExpectArgs(args, 0);
        // Like Close, quitting never saves.
        while (const auto workbook = excel_->Active()) excel_->Close(workbook);
        return {};
    }
    // Checked before the names are compared, so an unknown member called with arguments fails on
    // their count first.
    ExpectArgs(args, 0);
    if (Is(member, "Workbooks")) return DispatchPtr(std::make_shared<WorkbooksObject>(excel_));
    const auto active = excel_->Active();
    if (Is(member, "ActiveWorkbook"))
        return active ? Variant(DispatchPtr(std::make_shared<WorkbookObject>(excel_, active))) : Variant();
    if (Is(member, "ActiveSheet")) {
        // With no workbook open the active objects are an empty Variant, not an error.
        if (!active) return {};
        // The tab index is read now and stored, so the object stays with this sheet when another
        // is activated later.
        return DispatchPtr(std::make_shared<SheetObject>(active, model::ActiveTab(active->Document().Views())));
    }
    if (Is(member, "ActiveWindow")) return active ? Variant(DispatchPtr(std::make_shared<WindowObject>(active))) : Variant();
    throw automation::Error::UnknownName(std::string(member));
}

}  // namespace engine::server
