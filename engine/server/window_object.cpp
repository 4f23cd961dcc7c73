/*
 * Answers reads and writes of the active window's zoom, scroll position and view. The object holds
 * only the workbook and looks up the active tab on each call, so after another sheet is activated
 * the same object answers for that one. A new value is checked before the model's setter runs, so
 * a refused write leaves the setting as it was.
 */
#include "engine/server/window_object.h"

#include "engine/model/excel_window.h"
#include "engine/server/members.h"

namespace engine::server {

using automation::CallKind;
using automation::Variant;
using model::SheetKind;

WindowObject::WindowObject(std::shared_ptr<OpenWorkbook> workbook) : workbook_(std::move(workbook)) {}

Variant WindowObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    document::Document& doc = workbook_->Document();
    model::Sheet& sheet = doc.Views().sheets.at(model::ActiveTab(doc.Views()));
    model::SheetView& view = model::FirstWindowView(sheet);
    const bool chart = sheet.kind == SheetKind::Chartsheet;
    const bool put = kind == CallKind::Put;
    // A put carries its new value in the arguments, so only the other kinds must come without
    // them.
    if (!put) ExpectArgs(args, 0);

    if (Is(member, "Zoom")) {
        if (!put) return static_cast<std::int32_t>(model::Zoom(view));
        const int zoom = PutValue(args).ToInt();
        if (zoom < 10 || zoom > 400) throw CannotSet("Window", "Zoom");
        model::SetZoom(view, zoom, sheet.kind);
        return {};
    }
    if (Is(member, "ScrollRow") || Is(member, "ScrollColumn")) {
        const bool rows = Is(member, "ScrollRow");
        const char* name = rows ? "ScrollRow" : "ScrollColumn";
        // A chart sheet has no cells to scroll.
        if (chart) throw put ? CannotSet("Window", name) : CannotGet("Window", name);
        if (!put) return static_cast<std::int32_t>(rows ? model::ScrollRow(view) : model::ScrollColumn(view));
        const int to = PutValue(args).ToInt();
        if (to < 1 || to > (rows ? model::kMaxRow : model::kMaxColumn)) throw CannotSet("Window", name);
        if (rows) model::SetScrollRow(view, to);
        else model::SetScrollColumn(view, to);
        return {};
    }
    if (Is(member, "View")) {
        if (chart) throw put ? CannotSet("Window", "View") : CannotGet("Window", "View");
        if (!put) return static_cast<std::int32_t>(model::Mode(view));
        const int mode = PutValue(args).ToInt();
        if (mode < 1 || mode > 3) throw CannotSet("Window", "View");
        // Being within 1 to 3 is not enough: a workbook format without page layout view refuses
        // that mode here, before the view is changed and the save would have to drop it.
        if (static_cast<model::ViewMode>(mode) == model::ViewMode::PageLayout && !doc.CanStorePageLayout())
            throw CannotSet("Window", "View");
        model::SetMode(view, static_cast<model::ViewMode>(mode));
        return {};
    }
    throw automation::Error::UnknownName(std::string(member));
}

}  // namespace engine::server
