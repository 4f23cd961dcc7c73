/*
 * Reads the workbook XML up to the end of its sheet list and later builds the edit that changes
 * its book views. While scanning, the reader notes the byte offsets of the view elements and of
 * the sheet list; WorkbookPartEdit applies its edits to the same text at those offsets. The text
 * and the offsets therefore belong together, and the text must not be altered in between.
 */
#include "engine/ooxml/workbook_part.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/ooxml/error.h"
#include "engine/ooxml/namespaces.h"
#include "engine/ooxml/xml_scanner.h"

namespace engine::ooxml {

namespace {

// Attribute order handed to the tag writers. The size must match the list: a larger one would
// leave empty names at the end, a smaller one does not compile.
constexpr std::array<std::string_view, 13> kWorkbookViewOrder = {
    "visibility", "minimized", "showHorizontalScroll", "showVerticalScroll", "showSheetTabs",
    "xWindow", "yWindow", "windowWidth", "windowHeight", "tabRatio", "firstSheet", "activeTab",
    "autoFilterDateGrouping"};

constexpr std::size_t kMaxText = 64u << 20;

class WorkbookPartReader : public XmlHandler {
public:
    // The scanner receives *this before construction is finished. That works because its
    // constructor only keeps the reference; no callback comes before Feed.
    explicit WorkbookPartReader(WorkbookPart& part) : part_(part), scanner_(*this) {}
    void Feed(const char* data, std::size_t size, bool last) { scanner_.Feed(data, size, last); }
    bool Done() const { return scanner_.Stopped(); }
    bool SawSheets() const { return sawSheets_; }

    void StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, std::uint64_t offset,
                      std::uint64_t length) override {
        // Counts open elements, the root being 1. The exact depths tested below keep an element of
        // the same name deeper inside another from being taken.
        ++depth_;
        const bool main = IsMainNamespace(name.ns);
        if (depth_ == 1) {
            if (!main || name.local != "workbook") throw Error("ブックの XML ではありません（" + std::string(name.local) + "）");
            part_.prefix = name.prefix;
            // Known by the first callback, and needed from here on: the view elements further down
            // are converted with it.
            part_.encoding = scanner_.Encoding();
        } else if (depth_ == 2 && main && name.local == "bookViews") {
            part_.hasBookViews = true;
            inBookViews_ = true;
        } else if (depth_ == 2 && main && name.local == "sheets") {
            // Points at the start of the sheet list's own tag, so text inserted here lands
            // directly in front of it.
            part_.insertAt = offset;
            sawSheets_ = true;
            inSheets_ = true;
        } else if (depth_ == 3 && inBookViews_ && main && name.local == "workbookView") {
            std::map<std::string, std::string, std::less<>> attrs;
            // Attributes with a namespace are left out of the map. Names and values are copied,
            // because the scanner's strings last only for the callback.
            for (const XmlAttribute& a : attributes)
                if (a.name.ns.empty()) attrs.emplace(std::string(a.name.local), std::string(a.value));
            // Cuts the tag out of part_.text, so a chunk must already be appended there when it is
            // fed to the scanner.
            part_.views.emplace_back(ToUtf8(std::string_view(part_.text).substr(offset, length), part_.encoding), offset,
                                     length, std::move(attrs));
        } else if (depth_ == 3 && inSheets_ && main && name.local == "sheet") {
            SheetEntry sheet;
            // The relationship id is recognised by its namespace and not by a prefix, which each
            // file may choose. A state other than the two hidden ones counts as Visible.
            for (const XmlAttribute& a : attributes) {
                if (a.name.ns.empty() && a.name.local == "name") sheet.name = a.value;
                else if (a.name.ns.empty() && a.name.local == "state")
                    sheet.state = a.value == "hidden"       ? SheetState::Hidden
                                  : a.value == "veryHidden" ? SheetState::VeryHidden
                                                            : SheetState::Visible;
                else if (IsRelationshipsNamespace(a.name.ns) && a.name.local == "id") sheet.relationshipId = a.value;
            }
            part_.sheets.push_back(std::move(sheet));
        }
    }

    void EndElement(const XmlName& name, std::uint64_t, std::uint64_t) override {
        // The closing element is still counted here, so depth 2 means a child of the root.
        // Stopping at the end of the list leaves the rest of the part unparsed.
        if (depth_ == 2 && IsMainNamespace(name.ns)) {
            if (name.local == "bookViews") inBookViews_ = false;
            if (name.local == "sheets") scanner_.Stop();
        }
        --depth_;
    }

private:
    WorkbookPart& part_;
    XmlScanner scanner_;
    int depth_ = 0;
    bool inBookViews_ = false, inSheets_ = false, sawSheets_ = false;
};

}  // namespace

std::span<const std::string_view> WorkbookViewOrder() { return kWorkbookViewOrder; }

WorkbookPart ReadWorkbookPart(const ChunkReader& read, std::string name) {
    WorkbookPart part;
    part.name = std::move(name);
    WorkbookPartReader reader(part);
    ReadPartText(read, part.text, reader, kMaxText, "ブックの XML が大きすぎます");
    if (!reader.SawSheets()) throw Error("ブックの XML にシートの一覧がありません");
    if (part.views.empty()) {
        // Gives each workbook a window 0 for WriteViews to set attributes on; without attributes
        // it produces no edit.
        part.views.emplace_back();  // the defaults, written only if they change
    }
    return part;
}

WorkbookPart ReadWorkbookPart(std::string_view xml, std::string name) {
    std::size_t at = 0;
    return ReadWorkbookPart(
        [&](char* buffer, std::size_t size) {
            // Never more than what is left, so once the text is used up further calls copy nothing
            // and return 0.
            const std::size_t n = std::min(size, xml.size() - at);
            std::copy_n(xml.data() + at, n, buffer);
            at += n;
            return n;
        },
        std::move(name));
}

std::optional<PrefixEdit> WorkbookPartEdit(const WorkbookPart& part) {
    std::vector<TextEdit> edits;
    for (const ViewElement& view : part.views) {
        // An element from the file has its tag replaced over its old length. The added one is not
        // Present and is written only if it gained attributes.
        if (view.Present()) {
            if (view.Changed()) edits.push_back({view.Offset(), view.Length(), view.EditedTag(kWorkbookViewOrder)});
        } else if (!view.Attributes().empty() && !part.hasBookViews) {
            const std::string text = "<" + QualifiedName(part.prefix, "bookViews") + ">" +
                                     view.NewTag(part.prefix, "workbookView", kWorkbookViewOrder) + "</" +
                                     QualifiedName(part.prefix, "bookViews") + ">";
            // Length 0 replaces nothing, so this is a pure insertion.
            edits.push_back({part.insertAt, 0, text});
        }
    }
    if (edits.empty()) return std::nullopt;
    // The tags are built as UTF-8 and converted only now. The offsets need no conversion, as they
    // already count bytes of part.text.
    for (TextEdit& e : edits) e.text = FromUtf8(e.text, part.encoding);
    return ApplyEdits(part.text, std::move(edits));
}

}  // namespace engine::ooxml
