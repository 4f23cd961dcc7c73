/*
 * Compares two view models and lists the byte replacements that carry the difference into the
 * file. BookEdits first refuses what the format cannot hold, then handles the workbook's window
 * and each sheet in turn. Both models are turned into lists of named states; where these are equal
 * nothing is emitted. Elements already in the file are edited through ElementEditor, missing ones
 * are rendered whole in the file's own style. The file is only read here, and all offsets refer to
 * its unchanged bytes.
 */
#include "engine/spreadsheetml/book_edits.h"

#include "engine/ooxml/start_tag.h"
#include "engine/spreadsheetml/element_editor.h"
#include "engine/spreadsheetml/error.h"
#include "engine/spreadsheetml/namespaces.h"
#include "engine/spreadsheetml/sheet_options.h"
#include "engine/spreadsheetml/workbook_options.h"

namespace engine::spreadsheetml {

namespace {

// Makes the Excel namespace the default one, so children of an element carrying it need no prefix.
const std::string kExcelNsDeclaration = " xmlns=\"" + std::string(kExcelNs) + "\"";

// Runs before any splice is made. The equal sheet counts it enforces are what lets one index serve
// the layout and both models, here and in BookEdits.
void CheckShape(const WorkbookLayout& layout, const model::WorkbookViews& before, const model::WorkbookViews& after) {
    if (after.windows.size() != 1) throw Unsupported("この形式のブックはウィンドウを 1 つしか持てません");
    if (after.sheets.size() != layout.sheets.size() || before.sheets.size() != layout.sheets.size())
        throw Unsupported("シートの数は変えられません");
    for (std::size_t i = 0; i < after.sheets.size(); ++i) {
        if (after.sheets[i].name != before.sheets[i].name) throw Unsupported("シートの名前は変えられません");
        if (after.sheets[i].kind != model::SheetKind::Worksheet) throw Unsupported("ワークシート以外は保存できません");
        const auto& views = after.sheets[i].views;
        if (views.size() > 1) throw Unsupported("この形式のブックはウィンドウを 1 つしか持てません");
        // A sheet may have no view, or an unset one; neither has a mode to refuse.
        if (!views.empty() && views[0] && views[0]->mode == model::ViewMode::PageLayout)
            throw Unsupported("この形式（XML スプレッドシート 2003）にはページ レイアウト表示を保存できません");
    }
}

// A sheet without a view keeps the default view of SheetState, so it can be compared like any
// other.
SheetState StateOf(const model::Sheet& sheet) {
    SheetState state;
    state.visibility = sheet.visibility;
    if (!sheet.views.empty() && sheet.views[0]) state.view = *sheet.views[0];
    return state;
}

// The elements a list of states makes present, as new children.
std::vector<NewElement> Present(std::string_view prefix, const std::vector<NamedState>& states) {
    std::vector<NewElement> elements;
    // An absent value is skipped, while an empty one still gives an element, as a flag needs.
    for (const NamedState& s : states)
        if (s.value) elements.push_back(ElementEditor::Named(prefix, s.name, *s.value));
    return elements;
}

NewElement PaneElement(std::string_view prefix, const std::vector<NamedState>& states) {
    NewElement pane = ElementEditor::Named(prefix, "Pane");
    pane.children = Present(prefix, states);
    return pane;
}

NewElement PanesElement(std::string_view prefix, const std::vector<std::vector<NamedState>>& panes) {
    NewElement element = ElementEditor::Named(prefix, "Panes");
    for (const auto& states : panes) element.children.push_back(PaneElement(prefix, states));
    return element;
}

void EditWorkbook(const WorkbookLayout& layout, const model::Window& before, const model::Window& after,
                  FileBytes& file, std::vector<Splice>& out) {
    // Compared as states and not as windows: a difference the states do not express causes no
    // edit.
    const auto b = WindowStates(before), a = WindowStates(after);
    if (a == b) return;
    if (layout.excelWorkbook) {
        ElementEditor(*layout.excelWorkbook, out).Apply(layout.excelWorkbook->element, b, a, kWorkbookOrder);
        return;
    }
    // With no element to edit, the whole `after` state is written, not just what changed.
    NewElement book{"ExcelWorkbook", kExcelNsDeclaration, {}, Present("", a)};
    const std::string indent = file.BlanksBefore(layout.excelWorkbookAnchor);
    // The blanks before the anchor now lead to the new element, so they are repeated behind it to
    // keep the next tag on its own line.
    out.push_back({layout.excelWorkbookAnchor, 0, Render(book, indent) + indent});
}

// Matches panes by position. With two in the file and four wanted, two are edited and two added;
// with four in the file and two wanted, the last two are removed. The caller must have made sure
// that `options` has a Panes child, which is dereferenced unchecked.
void EditPanes(ElementEditor& editor, const Element& options, const std::vector<std::vector<NamedState>>& before,
               const std::vector<std::vector<NamedState>>& after) {
    const Element* panes = options.Child("Panes");
    if (after.empty()) {
        editor.Remove(*panes);
        return;
    }
    std::vector<const Element*> existing;
    for (const Element& c : panes->children)
        if (c.ns == kExcelNs && c.local == "Pane") existing.push_back(&c);
    // A pane in the file that `before` does not know gets an empty list, so each state named in
    // `after` counts as changed.
    for (std::size_t i = 0; i < after.size() && i < existing.size(); ++i)
        editor.Apply(*existing[i], i < before.size() ? before[i] : std::vector<NamedState>{}, after[i], kPaneOrder);
    std::vector<NewElement> added;
    for (std::size_t i = existing.size(); i < after.size(); ++i) added.push_back(PaneElement(panes->prefix, after[i]));
    // New panes go in with one splice behind the last existing Pane, ahead of any other element
    // that follows it.
    if (!added.empty()) editor.Append(*panes, added, existing.empty() ? nullptr : existing.back());
    for (std::size_t i = after.size(); i < existing.size(); ++i) editor.Remove(*existing[i]);
}

// A WorksheetOptions like the document's others, or as Excel writes it.
NewElement OptionsLike(const WorkbookLayout& layout) {
    for (const WorksheetLayout& sheet : layout.sheets) {
        if (!sheet.options) continue;
        const Element& e = sheet.options->element;
        // Takes the name and attributes from the first sheet that has options, so prefix and
        // declarations match. From <x:WorksheetOptions a="1"> the closing bracket is cut, then the
        // 18 letters of the name and the opening bracket are skipped, which leaves the attributes
        // with their leading blank.
        std::string tag(sheet.options->Bytes(e.start, e.startLength));
        tag.erase(tag.size() - (e.SelfClosing() ? 2 : 1));
        while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t' || tag.back() == '\r' || tag.back() == '\n'))
            tag.pop_back();
        return {e.QName(), tag.substr(1 + e.QName().size()), {}, {}};
    }
    return {"WorksheetOptions", kExcelNsDeclaration, {}, {}};
}

// "x:Pane" gives "x"; a name without a colon gives an empty prefix.
std::string PrefixOf(const std::string& qname) {
    const auto colon = qname.find(':');
    return colon == std::string::npos ? std::string() : qname.substr(0, colon);
}

// For a sheet without options: writes every present state, since there is no older text to keep.
// If nothing is present, no empty element is added.
void InsertOptions(const WorkbookLayout& layout, const WorksheetLayout& sheet, const std::vector<NamedState>& states,
                   const std::vector<std::vector<NamedState>>& panes, FileBytes& file, std::vector<Splice>& out) {
    NewElement options = OptionsLike(layout);
    const std::string prefix = PrefixOf(options.name);
    options.children = Present(prefix, states);
    if (!panes.empty()) options.children.push_back(PanesElement(prefix, panes));
    if (options.children.empty()) return;
    const Element& w = sheet.worksheet;
    const std::string outer = file.BlanksBefore(w.start);
    const std::string indent = Deeper(outer);
    if (!w.SelfClosing()) {
        out.push_back({sheet.optionsAnchor, 0, indent + Render(options, indent)});
        return;
    }
    // A self-closing worksheet has no inside to insert into, so the whole tag is replaced by an
    // opening tag, the options and a closing tag.
    const ooxml::StartTag tag(file.Read(w.start, w.startLength));
    out.push_back({w.start, w.Stop() - w.start,
                   tag.OpenText() + indent + Render(options, indent) + (indent.empty() ? "" : outer) + "</" +
                       w.QName() + ">"});
}

}  // namespace

std::vector<Splice> BookEdits(const WorkbookLayout& layout, const model::WorkbookViews& before,
                              const model::WorkbookViews& after, FileBytes& file) {
    CheckShape(layout, before, after);
    std::vector<Splice> out;
    // CheckShape has counted the windows of `after` only, hence the checked access for `before`.
    EditWorkbook(layout, before.windows.at(0), after.windows[0], file, out);
    for (std::size_t i = 0; i < layout.sheets.size(); ++i) {
        const SheetState b = StateOf(before.sheets[i]), a = StateOf(after.sheets[i]);
        const auto ob = OptionStates(b), oa = OptionStates(a);
        const auto pb = PaneStates(b.view), pa = PaneStates(a.view);
        if (ob == oa && pb == pa) continue;
        const WorksheetLayout& sheet = layout.sheets[i];
        if (!sheet.options) {
            InsertOptions(layout, sheet, oa, pa, file, out);
            continue;
        }
        const Element& options = sheet.options->element;
        ElementEditor editor(*sheet.options, out);
        std::vector<std::pair<std::string_view, NewElement>> extra;
        // A new Panes goes through Apply as an extra, so that it lands at its place in
        // kOptionsOrder among the other children.
        if (pb != pa && !options.Child("Panes") && !pa.empty())
            extra.emplace_back("Panes", PanesElement(options.prefix, pa));
        editor.Apply(options, ob, oa, kOptionsOrder, std::move(extra));
        // An existing Panes is edited in place after the simple children, so the splices of a
        // sheet need not be in file order.
        if (pb != pa && options.Child("Panes")) EditPanes(editor, options, pb, pa);
    }
    return out;
}

}  // namespace engine::spreadsheetml
