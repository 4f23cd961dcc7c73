/*
 * Reads the view elements near the start of a sheet part and produces the edit that writes changed
 * ones back. ReadSheetPart feeds chunks through SheetPartReader, which records offsets and UTF-8
 * copies of the tags in a SheetPart and stops the scanner once the views, or the place where they
 * belong, are known. Callers then find or add views with View and EnsureView and change their
 * elements. SheetPartEdit turns the changes into TextEdits against the recorded offsets, so the
 * part's text must stay as read between the two steps.
 */
#include "engine/ooxml/sheet_part.h"

#include <array>
#include <map>

#include "engine/ooxml/error.h"
#include "engine/ooxml/namespaces.h"
#include "engine/ooxml/start_tag.h"
#include "engine/ooxml/xml_scanner.h"

namespace engine::ooxml {

namespace {

// StartTag::Set uses this order to place a new attribute: tabSelected added to a tag that holds
// workbookViewId goes in front of it. The array size must match the list, as a spare slot would
// silently become an empty name.
constexpr std::array<std::string_view, 19> kSheetViewOrder = {
    "windowProtection", "showFormulas", "showGridLines", "showRowColHeaders", "showZeros",
    "rightToLeft", "tabSelected", "showRuler", "showOutlineSymbols", "defaultGridColor",
    "showWhiteSpace", "view", "topLeftCell", "colorId", "zoomScale",
    "zoomScaleNormal", "zoomScaleSheetLayoutView", "zoomScalePageLayoutView", "workbookViewId"};
constexpr std::array<std::string_view, 4> kChartsheetViewOrder = {"tabSelected", "zoomScale", "workbookViewId",
                                                                  "zoomToFit"};
constexpr std::array<std::string_view, 5> kPaneOrder = {"xSplit", "ySplit", "topLeftCell", "activePane", "state"};
constexpr std::array<std::string_view, 4> kSelectionOrder = {"pane", "activeCell", "activeCellId", "sqref"};

// The views are at the very beginning of a sheet part; this much without
// reaching their end means the part is not a sheet as the schema has it.
constexpr std::size_t kMaxViewText = 16u << 20;

// Attributes in a namespace, such as xr:uid, are left out here and live on only in the tag's text.
// If a name came twice, emplace would keep the first value.
std::map<std::string, std::string, std::less<>> Unprefixed(std::span<const XmlAttribute> attributes) {
    std::map<std::string, std::string, std::less<>> result;
    for (const XmlAttribute& a : attributes)
        if (a.name.ns.empty()) result.emplace(std::string(a.name.local), std::string(a.value));
    return result;
}

// Whether a start tag as written declares `prefix` ("" the default) as `ns`.
bool Declares(std::string_view tag, std::string_view prefix, std::string_view ns) {
    const std::string name = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    // A hit counts only as a whole attribute name. Looking for "xmlns:x" in a tag with "xmlns:xr"
    // finds the text, but the next character is "r" and not "=", so the search goes on one
    // position later.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\r' && tag[at - 1] != '\n')) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n')) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n')) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const char quote = tag[i];
        const std::size_t end = tag.find(quote, i + 1);
        if (end != std::string_view::npos && tag.substr(i + 1, end - i - 1) == ns) return true;
    }
    return false;
}

// Looks at the local name alone, because a macro sheet's root is outside the main namespace;
// SawMainElement judges the namespaces after reading.
bool IsSheetRoot(std::string_view local) {
    return local == "worksheet" || local == "chartsheet" || local == "dialogsheet" || local == "macrosheet";
}

// Follows the elements by depth: 1 is the root, 2 its children, 3 a sheetView, 4 a pane or
// selection. The two flags inSheetViews_ and inView_ keep equal names elsewhere from being taken
// for views. The SheetPart is held by reference and must outlive the reader.
class SheetPartReader : public XmlHandler {
public:
    SheetPartReader(SheetPart& part) : part_(part), scanner_(*this) {}

    void Feed(const char* data, std::size_t size, bool last) { scanner_.Feed(data, size, last); }
    // ReadPartText asks this before every read, so stopping the scanner also ends the requests for
    // more bytes.
    bool Done() const { return scanner_.Stopped(); }
    bool SawRoot() const { return sawRoot_; }
    // Whether the root or one of its children is in the main namespace: only
    // then is the prefix known under which inserted views read back as views.
    bool SawMainElement() const { return rootMain_ || (sawMainChild_ && mainInScope_); }

    void StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, std::uint64_t offset,
                      std::uint64_t length) override {
        ++depth_;
        // Remembers where each open element's start tag ends. An empty element is closed with
        // length 0, and EndElement then needs this position as its end.
        starts_.push_back(offset + length);
        const bool main = IsMainNamespace(name.ns);
        // ReadPartText appends a chunk to the text before feeding it, so the tag can be cut out by
        // its offsets even when it began in an earlier chunk.
        const std::string tag = ToUtf8(std::string_view(part_.text).substr(offset, length), scanner_.Encoding());
        if (depth_ == 1) {
            part_.encoding = scanner_.Encoding();
            if (!IsSheetRoot(name.local)) throw Error("シートの XML ではありません（" + std::string(name.local) + "）");
            sawRoot_ = true;
            rootMain_ = main;
            part_.rootOffset = offset;
            part_.rootLength = length;
            part_.rootTag = tag;
            part_.rootName = name.prefix.empty() ? std::string(name.local)
                                                 : std::string(name.prefix) + ":" + std::string(name.local);
            if (main) part_.prefix = name.prefix;
            // A starting value only: sheetPr, dimension, the first element after them or the
            // root's end tag moves it on.
            part_.insertAt = offset + length;
        } else if (depth_ == 2 && main) {
            if (!sawMainChild_) {
                // The first main child's prefix replaces the root's, since a root outside the main
                // namespace has given none.
                part_.prefix = name.prefix;
                // Views inserted beside it read as views only if its prefix is
                // the root's: a child declaring the namespace itself does not count.
                mainInScope_ = rootMain_ || Declares(part_.rootTag, name.prefix, name.ns);
            }
            sawMainChild_ = true;
            if (name.local == "sheetViews") {
                part_.hasSheetViews = true;
                part_.sheetViewsOffset = offset;
                part_.sheetViewsTag = tag;
                part_.sheetViewsLength = length;
                inSheetViews_ = true;
            } else if (name.local != "sheetPr" && name.local != "dimension") {
                // The first element that follows the views: they are absent.
                part_.insertAt = offset;
                scanner_.Stop();
            }
        } else if (depth_ == 3 && inSheetViews_ && main && name.local == "sheetView") {
            SheetView view;
            view.view = ViewElement(tag, offset, length, Unprefixed(attributes));
            // Holds for a view without children. EndElement moves it past each pane and selection,
            // so an added selection follows those and still precedes an extLst.
            view.selectionInsertAt = offset + length;
            part_.views.push_back(std::move(view));
            inView_ = true;
        } else if (depth_ == 4 && inView_ && main) {
            SheetView& view = part_.views.back();
            // Only the first pane is kept, while selections are all kept in document order.
            if (name.local == "pane" && !view.pane) view.pane = ViewElement(tag, offset, length, Unprefixed(attributes));
            else if (name.local == "selection")
                view.selections.push_back(ViewElement(tag, offset, length, Unprefixed(attributes)));
        }
    }

    void EndElement(const XmlName& name, std::uint64_t offset, std::uint64_t length) override {
        const std::uint64_t end = length == 0 ? starts_.back() : offset + length;
        starts_.pop_back();
        const bool main = IsMainNamespace(name.ns);
        if (depth_ == 1) {
            part_.insertAt = offset;  // no element after the views at all
            // Length 0 means the root has no inside to insert into, and SheetPartEdit then has to
            // replace the root tag itself.
            part_.rootEmpty = length == 0;
            scanner_.Stop();
        } else if (depth_ == 2 && main) {
            if (name.local == "sheetViews") {
                inSheetViews_ = false;
                scanner_.Stop();
            } else if (name.local == "sheetPr" || name.local == "dimension") {
                // Missing views belong after these two elements, so the insertion point moves past
                // whichever ends last.
                part_.insertAt = end;
            }
        } else if (depth_ == 3 && inView_) {
            inView_ = false;
        } else if (depth_ == 4 && inView_ && main && (name.local == "pane" || name.local == "selection")) {
            part_.views.back().selectionInsertAt = end;
        }
        // Lowered last because the branches above test the depth of the element being closed, the
        // same number StartElement saw for it.
        --depth_;
    }

private:
    SheetPart& part_;
    XmlScanner scanner_;
    int depth_ = 0;
    std::vector<std::uint64_t> starts_;
    bool sawRoot_ = false, rootMain_ = false, sawMainChild_ = false, mainInScope_ = false, inSheetViews_ = false, inView_ = false;
};

std::string Opt(const std::optional<std::string>& v, std::string_view otherwise) {
    return v ? *v : std::string(otherwise);
}

// Gives only selections added since reading; those found in the part are edited where they stand.
std::string SelectionsText(const SheetView& view, const std::string& prefix) {
    std::string text;
    for (const ViewElement& s : view.selections)
        if (!s.Present()) text += s.NewTag(prefix, "selection", kSelectionOrder);
    return text;
}

// A view not in the part, written whole.
std::string NewSheetViewText(const SheetView& view, const SheetPart& part) {
    const std::string selections = SelectionsText(view, part.prefix);
    // Without selections the view is a single tag; otherwise the tag is left open and closed by
    // hand after them.
    if (selections.empty()) return view.view.NewTag(part.prefix, "sheetView", SheetViewOrder(part.kind));
    return view.view.NewTag(part.prefix, "sheetView", SheetViewOrder(part.kind), true) + selections + "</" +
           QualifiedName(part.prefix, "sheetView") + ">";
}

bool NeedsWriting(const SheetView& view) {
    if (view.view.Present()) return true;
    // A view added by us counts only when it differs from the defaults.
    if (!view.selections.empty()) return true;
    // EnsureView sets workbookViewId itself, so that attribute alone does not make a view worth
    // writing.
    for (const auto& [name, value] : view.view.Attributes())
        if (name != "workbookViewId") return true;
    return false;
}

void SheetViewEdits(const SheetView& view, const SheetPart& part, std::vector<TextEdit>& edits) {
    const std::string added = SelectionsText(view, part.prefix);
    const auto order = SheetViewOrder(part.kind);
    // An empty element has no inside, so one edit replaces the tag with an opened one, the
    // selections and an end tag. It already includes the attribute changes, and going on would add
    // a second edit over the same range.
    if (view.view.SelfClosing() && !added.empty()) {
        StartTag open(view.view.EditedTag(order));
        edits.push_back({view.view.Offset(), view.view.Length(),
                         open.OpenText() + added + "</" + QualifiedName(part.prefix, "sheetView") + ">"});
        return;
    }
    if (view.view.Changed()) edits.push_back({view.view.Offset(), view.view.Length(), view.view.EditedTag(order)});
    if (view.pane && view.pane->Changed())
        edits.push_back({view.pane->Offset(), view.pane->Length(), view.pane->EditedTag(kPaneOrder)});
    for (const ViewElement& s : view.selections)
        if (s.Present() && s.Changed()) edits.push_back({s.Offset(), s.Length(), s.EditedTag(kSelectionOrder)});
    // Length 0 replaces nothing, which makes this a plain insertion.
    if (!added.empty()) edits.push_back({view.selectionInsertAt, 0, added});
}

}  // namespace

// The spans refer to arrays that last for the whole program, so callers may keep them.
std::span<const std::string_view> SheetViewOrder(SheetKind kind) {
    if (kind == SheetKind::Chartsheet) return kChartsheetViewOrder;
    return kSheetViewOrder;
}
std::span<const std::string_view> PaneOrder() { return kPaneOrder; }
std::span<const std::string_view> SelectionOrder() { return kSelectionOrder; }

// Ids are compared as text. A view without the attribute yields "", which equals no number, so it
// is never found.
SheetView* SheetPart::View(unsigned workbookViewId) {
    for (SheetView& v : views)
        if (Opt(v.view.Get("workbookViewId"), "") == std::to_string(workbookViewId)) return &v;
    return nullptr;
}

const SheetView* SheetPart::View(unsigned workbookViewId) const {
    // Dropping const is sound because the other overload changes nothing itself.
    return const_cast<SheetPart*>(this)->View(workbookViewId);
}

// The reference points into the views vector, so a later call that adds a view may invalidate it.
SheetView& SheetPart::EnsureView(unsigned workbookViewId) {
    if (SheetView* v = View(workbookViewId)) return *v;
    SheetView view;
    view.view.Set("workbookViewId", std::to_string(workbookViewId));
    views.push_back(std::move(view));
    return views.back();
}

SheetPart ReadSheetPart(const ChunkReader& read, std::string name, SheetKind kind) {
    SheetPart part;
    part.name = std::move(name);
    part.kind = kind;
    SheetPartReader reader(part);
    ReadPartText(read, part.text, reader, kMaxViewText, "シートの表示設定が見つかりません");
    // Must come before the next check, which would also fail without a root and report the wrong
    // reason.
    if (!reader.SawRoot()) throw Error("シートの XML が空です");
    // Every sheet holds elements of the main namespace (a worksheet its
    // sheetData, a chart sheet its drawing); views written into a part
    // without any would be in another namespace and never read again.
    if (!reader.SawMainElement()) throw Error("シートの XML ではありません（SpreadsheetML の要素がありません）");
    return part;
}

SheetPart ReadSheetPart(std::string_view xml, std::string name, SheetKind kind) {
    std::size_t at = 0;
    return ReadSheetPart(
        [&](char* buffer, std::size_t size) {
            // Once everything is handed out n is 0, which ReadPartText takes as the end of the
            // part.
            const std::size_t n = std::min(size, xml.size() - at);
            std::copy_n(xml.data() + at, n, buffer);
            at += n;
            return n;
        },
        std::move(name), kind);
}

std::optional<PrefixEdit> SheetPartEdit(const SheetPart& part) {
    std::vector<TextEdit> edits;
    std::string added;
    for (const SheetView& view : part.views) {
        // Views from the part are edited in place; added ones are gathered into one text, as they
        // all go to the same spot.
        if (view.view.Present()) SheetViewEdits(view, part, edits);
        else if (NeedsWriting(view)) added += NewSheetViewText(view, part);
    }
    if (!added.empty()) {
        const std::string close = "</" + QualifiedName(part.prefix, "sheetViews") + ">";
        const std::string block = "<" + QualifiedName(part.prefix, "sheetViews") + ">" + added + close;
        if (!part.hasSheetViews && part.rootEmpty) {
            // Inserted after "<root/>" the views would lie outside the document.
            edits.push_back({part.rootOffset, part.rootLength,
                             StartTag(part.rootTag).OpenText() + block + "</" + part.rootName + ">"});
        } else if (!part.hasSheetViews) {
            edits.push_back({part.insertAt, 0, block});
        } else if (StartTag tag(part.sheetViewsTag); tag.SelfClosing()) {
            // An empty sheetViews tag is opened, filled and closed in one replacement.
            edits.push_back({part.sheetViewsOffset, part.sheetViewsLength, tag.OpenText() + added + close});
        } else {
            // Inserts right after the start tag, so added views come before the existing ones.
            edits.push_back({part.sheetViewsOffset + part.sheetViewsLength, 0, added});
        }
    }
    if (edits.empty()) return std::nullopt;
    // Tags and added text are built in UTF-8, while the offsets already count bytes of the part's
    // own encoding. Only the text is therefore converted, once, just before the edits are applied.
    for (TextEdit& e : edits) e.text = FromUtf8(e.text, part.encoding);
    return ApplyEdits(part.text, std::move(edits));
}

}  // namespace engine::ooxml
