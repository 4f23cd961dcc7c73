/*
 * Compares two view states of a workbook and reports each mismatch as a pair of texts that can be
 * shown to people. Both public comparisons start from NamedDifferences, which works on the first
 * window's views and turns values into text through the small helpers above it. ViewDifferences
 * then adds a catch-all entry only if nothing was named, while SavedDifferences adds its own
 * one-directional checks for what a written file lost. DescribeDifference depends on the aspect
 * strings and on the empty texts these functions produce, so both sides must change together.
 */
#include "engine/model/view_differences.h"

#include "engine/model/cell_ref.h"
#include "engine/model/excel_window.h"
#include "engine/model/stored_values.h"

namespace engine::model {

namespace {

// A sheet's view in the first window; a sheet without one shows the defaults.
SheetView FirstView(const Sheet& sheet) {
    return sheet.views.empty() || !sheet.views[0] ? SheetView{} : *sheet.views[0];
}

// The active pane's selection; a pane without one has A1 selected.
Selection ActiveSelection(const SheetView& view) {
    const Pane pane = view.panes ? view.panes->active : Pane::TopLeft;
    for (const Selection& s : view.selections)
        if (s.pane == pane) return s;
    // A default Selection already holds cell A1 and the single range A1, so only the pane has to
    // be set.
    Selection a1;
    a1.pane = pane;
    return a1;
}

std::string SelectionText(const Selection& s) {
    const std::string active = FormatCellRef(s.activeCell);
    // An empty list stands for a selection the model cannot express, so only the active cell can
    // be given.
    if (s.ranges.empty()) return active;
    const std::string ranges = FormatRanges(s.ranges);
    return ranges == active ? active : active + " (" + ranges + ")";
}

std::string ModeText(ViewMode mode) {
    switch (mode) {
        case ViewMode::Normal: return "normal";
        case ViewMode::PageBreakPreview: return "pagebreak";
        case ViewMode::PageLayout: return "pagelayout";
    }
    // Reached only by a value that is none of the enumerators.
    return "normal";
}

std::string SheetName(const WorkbookViews& book, std::size_t index) {
    return index < book.sheets.size() ? book.sheets[index].name : std::to_string(index + 1);
}

// The active sheet's name; empty where the file stores a tab out of range
// (the first sheet is shown, but the file does not say so).
std::string ActiveSheetText(const WorkbookViews& book) {
    // With no window at all, tab 0 stands in, the same value a default Window holds.
    const std::size_t stored = book.windows.empty() ? 0 : book.windows.front().activeTab;
    return IsStoredTab(stored, book) ? book.sheets[stored].name : "";
}

// The zoom shown; the stored one where it is out of range.
std::string ZoomText(const SheetView& view) {
    // The dereference needs IsStoredZoom to accept an absent zoom, so that only a value really
    // present reaches it.
    return std::to_string(IsStoredZoom(view.zoom) ? Zoom(view) : *view.zoom);
}

// A cell stored outside the sheet as the file has it; empty for one that
// is no cell at all.
std::string StoredCellText(const CellRef& cell) { return cell.column >= 1 ? FormatCellRef(cell) : ""; }

// The scroll position shown; the stored cell where one is outside the sheet.
std::string ScrollText(const SheetView& view) {
    // The sheet's own corner is tested before the pane's, so if both lie outside the sheet, the
    // text is that of the first.
    if (!InSheet(view.topLeft)) return StoredCellText(view.topLeft);
    if (view.panes && view.panes->topLeft && !InSheet(*view.panes->topLeft)) return StoredCellText(*view.panes->topLeft);
    return FormatCellRef({ScrollColumn(view), ScrollRow(view)});
}

// Pairs sheets by position, not by name, and reports them under their name in `after`. Positions
// beyond the shorter list are passed over here; a caller that cares about the count must compare
// it itself.
std::vector<ViewDifference> NamedDifferences(const WorkbookViews& before, const WorkbookViews& after) {
    std::vector<ViewDifference> out;
    const std::string activeBefore = ActiveSheetText(before), activeAfter = ActiveSheetText(after);
    // Two tests, because a stored tab out of range shows the first sheet: against a stored 0 the
    // tab shown is the same, but the texts are "" and the sheet's name. A renamed active sheet
    // also differs by the second test.
    if (ActiveTab(before) != ActiveTab(after) || activeBefore != activeAfter)
        out.push_back({"", "active_sheet", activeBefore, activeAfter});
    const std::size_t n = std::min(before.sheets.size(), after.sheets.size());
    for (std::size_t i = 0; i < n; ++i) {
        const SheetView a = FirstView(before.sheets[i]), b = FirstView(after.sheets[i]);
        const std::string& name = after.sheets[i].name;
        if (before.sheets[i].kind == SheetKind::Worksheet) {
            const Selection sa = ActiveSelection(a), sb = ActiveSelection(b);
            // The pane and activeRange are not compared, so a change in those alone gives no
            // "selection" entry.
            if (sa.activeCell != sb.activeCell || sa.ranges != sb.ranges)
                out.push_back({name, "selection", SelectionText(sa), SelectionText(sb)});
            const std::string ta = ScrollText(a), tb = ScrollText(b);
            if (ta != tb) out.push_back({name, "scroll", ta, tb});
            if (Mode(a) != Mode(b))
                out.push_back({name, "view", ModeText(Mode(a)), ModeText(Mode(b))});
        }
        // Outside the worksheet test: zoom is the one aspect compared for the other sheet kinds
        // too.
        if (ZoomText(a) != ZoomText(b)) out.push_back({name, "zoom", ZoomText(a), ZoomText(b)});
    }
    return out;
}

}  // namespace

std::vector<ViewDifference> ViewDifferences(const WorkbookViews& before, const WorkbookViews& after) {
    std::vector<ViewDifference> out = NamedDifferences(before, after);
    // Added only to an otherwise empty list: if a zoom and the tab grouping both changed, the zoom
    // alone is reported.
    if (out.empty() && !SameViews(before, after)) out.push_back({"", "other", "", ""});
    return out;
}

std::vector<ViewDifference> SavedDifferences(const WorkbookViews& meant, const WorkbookViews& written) {
    std::vector<ViewDifference> out = NamedDifferences(meant, written);
    // The loop further down indexes both lists by the size of `meant`, so unequal counts must
    // return here. With 3 sheets meant and 2 read back, the entry carries "3" and "2".
    if (meant.sheets.size() != written.sheets.size()) {
        out.push_back({"", "other", std::to_string(meant.sheets.size()), std::to_string(written.sheets.size())});
        return out;
    }
    // A value the run wrote in Excel's form must read back so.
    const auto stored = [](const WorkbookViews& book) {
        return book.windows.empty() || IsStoredTab(book.windows.front().firstTab, book);
    };
    // Checked in one direction: a first tab already out of range in `meant` is no loss, whatever
    // was read back.
    if (stored(meant) && !stored(written)) out.push_back({"", "other", "", ""});
    for (std::size_t i = 0; i < meant.sheets.size(); ++i) {
        const Sheet &a = meant.sheets[i], &b = written.sheets[i];
        if (a.visibility != b.visibility || FirstView(a).tabSelected != FirstView(b).tabSelected)
            out.push_back({a.name, "other", "", ""});
        const SheetView va = FirstView(a), vb = FirstView(b);
        // Walks the three remembered zooms by member pointer. The break limits this check to one
        // entry per sheet, though the visibility and grouping test above may have added another
        // for the same sheet.
        for (const auto slot : {&SheetView::zoomNormal, &SheetView::zoomPageBreak, &SheetView::zoomPageLayout})
            if (IsStoredRememberedZoom(va.*slot) && !IsStoredRememberedZoom(vb.*slot)) {
                out.push_back({a.name, "other", "", ""});
                break;
            }
    }
    return out;
}

std::string DescribeDifference(const ViewDifference& d) {
    if (d.aspect == "active_sheet") {
        const auto sheet = [](const std::string& name) { return name.empty() ? std::string("範囲外の値") : "「" + name + "」"; };
        return "アクティブシート: " + sheet(d.before) + " → " + sheet(d.after);
    }
    // Handled before the sheet prefix is built, since the sheet may be empty here. A sheet name or
    // the counts stored in the entry do not appear in the text.
    if (d.aspect == "other") return "その他の表示状態 (シートのグループ化など)";
    const std::string sheet = "「" + d.sheet + "」: ";
    if (d.aspect == "selection") return sheet + "選択セル " + d.before + " → " + d.after;
    if (d.aspect == "scroll") {
        const auto cell = [](const std::string& text) { return text.empty() ? std::string("範囲外の値") : text; };
        return sheet + "表示位置 " + cell(d.before) + " → " + cell(d.after);
    }
    if (d.aspect == "zoom") return sheet + "ズーム " + d.before + "% → " + d.after + "%";
    // What matches no test above is worded as a view mode, so a new aspect needs its own branch
    // before this point.
    const auto mode = [](const std::string& m) -> std::string {
        if (m == "pagebreak") return "改ページプレビュー";
        if (m == "pagelayout") return "ページレイアウト";
        return "標準";
    };
    return sheet + "表示 " + mode(d.before) + " → " + mode(d.after);
}

}  // namespace engine::model
