#include "engine/server/window_object.h"

#include "engine/ooxml/book_view_state.h"
#include "engine/ooxml/cell_ref.h"
#include "engine/ooxml/sheet_view_state.h"
#include "engine/server/members.h"

namespace engine::server {

using automation::CallKind;
using automation::Variant;
using ooxml::SheetKind;

WindowObject::WindowObject(std::shared_ptr<OpenWorkbook> workbook) : workbook_(std::move(workbook)) {}

Variant WindowObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    ooxml::WorkbookDocument& doc = workbook_->Document();
    ooxml::Sheet& sheet = doc.Sheets().at(ooxml::ActiveTab(doc.Workbook()));
    ooxml::SheetView& view = sheet.part.EnsureView(0);
    const bool chart = sheet.part.kind == SheetKind::Chartsheet;
    const bool put = kind == CallKind::Put;
    if (!put) ExpectArgs(args, 0);

    if (Is(member, "Zoom")) {
        if (!put) return static_cast<std::int32_t>(ooxml::Zoom(view));
        const int zoom = PutValue(args).ToInt();
        if (zoom < 10 || zoom > 400) throw CannotSet("Window", "Zoom");
        ooxml::SetZoom(view, zoom, sheet.part.kind);
        return {};
    }
    if (Is(member, "ScrollRow") || Is(member, "ScrollColumn")) {
        const bool rows = Is(member, "ScrollRow");
        const char* name = rows ? "ScrollRow" : "ScrollColumn";
        // A chart sheet has no cells to scroll.
        if (chart) throw put ? CannotSet("Window", name) : CannotGet("Window", name);
        if (!put) return static_cast<std::int32_t>(rows ? ooxml::ScrollRow(view) : ooxml::ScrollColumn(view));
        const int to = PutValue(args).ToInt();
        if (to < 1 || to > (rows ? ooxml::kMaxRow : ooxml::kMaxColumn)) throw CannotSet("Window", name);
        if (rows) ooxml::SetScrollRow(view, to);
        else ooxml::SetScrollColumn(view, to);
        return {};
    }
    if (Is(member, "View")) {
        if (chart) throw put ? CannotSet("Window", "View") : CannotGet("Window", "View");
        if (!put) return static_cast<std::int32_t>(ooxml::Mode(view));
        const int mode = PutValue(args).ToInt();
        if (mode < 1 || mode > 3) throw CannotSet("Window", "View");
        ooxml::SetMode(view, static_cast<ooxml::ViewMode>(mode));
        return {};
    }
    throw automation::Error::UnknownName(std::string(member));
}

}  // namespace engine::server
