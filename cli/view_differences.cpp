/*
 * Compares the views of a workbook before and after a run and puts the differences into words.
 * ViewDifferences reduces each sheet to its first window and active selection, then adds one entry
 * per aspect that differs, with both values already as text. DescribeDifference turns such an
 * entry into a Japanese line by its aspect word. The two must stay in step: an aspect it does not
 * know would be described as a change of view mode.
 */
#include "cli/view_differences.h"

#include "engine/model/excel_window.h"
#include "engine/ooxml/cell_ref.h"

namespace cli {

namespace model = engine::model;

namespace {

// A sheet's view in the first window; a sheet without one shows the defaults.
model::SheetView FirstView(const model::Sheet& sheet) {
    // The entry itself can be null as well as missing; both compare equal to a view that spells
    // out the defaults.
    return sheet.views.empty() || !sheet.views[0] ? model::SheetView{} : *sheet.views[0];
}

// The active pane's selection; a pane without one has A1 selected.
model::Selection ActiveSelection(const model::SheetView& view) {
    // A view that is not split has just the top left pane.
    const model::Pane pane = view.panes ? view.panes->active : model::Pane::TopLeft;
    for (const model::Selection& s : view.selections)
        if (s.pane == pane) return s;
    model::Selection a1;
    a1.pane = pane;
    return a1;
}

// Adds the ranges only where they say more than the active cell: B2 selected alone gives "B2",
// while B2 active within B2:D4 gives "B2 (B2:D4)".
std::string SelectionText(const model::Selection& s) {
    const std::string active = engine::ooxml::FormatCellRef(s.activeCell);
    if (s.ranges.empty()) return active;
    const std::string ranges = engine::ooxml::FormatRanges(s.ranges);
    return ranges == active ? active : active + " (" + ranges + ")";
}

std::string ModeText(model::ViewMode mode) {
    switch (mode) {
        case model::ViewMode::Normal: return "normal";
        case model::ViewMode::PageBreakPreview: return "pagebreak";
        case model::ViewMode::PageLayout: return "pagelayout";
    }
    return "normal";
}

// Falls back to the position counted from 1, so index 3 in a book of two sheets gives "4".
std::string SheetName(const model::WorkbookViews& book, std::size_t index) {
    return index < book.sheets.size() ? book.sheets[index].name : std::to_string(index + 1);
}

}  // namespace

std::vector<ViewDifference> ViewDifferences(const model::WorkbookViews& before, const model::WorkbookViews& after) {
    std::vector<ViewDifference> out;
    // The active sheet is compared by position, not by name. The entry belongs to the whole book,
    // so its sheet name stays empty.
    const std::size_t activeBefore = model::ActiveTab(before), activeAfter = model::ActiveTab(after);
    if (activeBefore != activeAfter)
        out.push_back({"", "active_sheet", SheetName(before, activeBefore), SheetName(after, activeAfter)});
    // Sheets are paired by position, and only as far as both books reach, so neither index runs
    // past its end.
    const std::size_t n = std::min(before.sheets.size(), after.sheets.size());
    for (std::size_t i = 0; i < n; ++i) {
        const model::SheetView a = FirstView(before.sheets[i]), b = FirstView(after.sheets[i]);
        const std::string& name = after.sheets[i].name;
        // Selection, scroll position and view mode are compared for worksheets only; zoom is
        // compared for every pair.
        if (before.sheets[i].kind == model::SheetKind::Worksheet) {
            const model::Selection sa = ActiveSelection(a), sb = ActiveSelection(b);
            if (sa.activeCell != sb.activeCell || sa.ranges != sb.ranges)
                out.push_back({name, "selection", SelectionText(sa), SelectionText(sb)});
            // Column and row are joined into one cell reference, so scrolling in both directions
            // gives a single entry that reads like a cell address.
            const model::CellRef ta{model::ScrollColumn(a), model::ScrollRow(a)};
            const model::CellRef tb{model::ScrollColumn(b), model::ScrollRow(b)};
            if (ta != tb)
                out.push_back({name, "scroll", engine::ooxml::FormatCellRef(ta), engine::ooxml::FormatCellRef(tb)});
            if (model::Mode(a) != model::Mode(b))
                out.push_back({name, "view", ModeText(model::Mode(a)), ModeText(model::Mode(b))});
        }
        if (model::Zoom(a) != model::Zoom(b))
            out.push_back({name, "zoom", std::to_string(model::Zoom(a)), std::to_string(model::Zoom(b))});
    }
    // Catches what the aspects above do not cover, and only when they found nothing. An empty
    // result therefore means that SameViews holds too.
    if (out.empty() && !model::SameViews(before, after)) out.push_back({"", "other", "", ""});
    return out;
}

std::string DescribeDifference(const ViewDifference& d) {
    // The two aspects of the whole book return first, because the prefix below needs a sheet name.
    if (d.aspect == "active_sheet") return "アクティブシート: 「" + d.before + "」 → 「" + d.after + "」";
    if (d.aspect == "other") return "その他の表示状態 (シートのグループ化など)";
    const std::string sheet = "「" + d.sheet + "」: ";
    if (d.aspect == "selection") return sheet + "選択セル " + d.before + " → " + d.after;
    if (d.aspect == "scroll") return sheet + "表示位置 " + d.before + " → " + d.after;
    if (d.aspect == "zoom") return sheet + "ズーム " + d.before + "% → " + d.after + "%";
    const auto mode = [](const std::string& m) -> std::string {
        if (m == "pagebreak") return "改ページプレビュー";
        if (m == "pagelayout") return "ページレイアウト";
        return "標準";
    };
    return sheet + "表示 " + mode(d.before) + " → " + mode(d.after);
}

}  // namespace cli
