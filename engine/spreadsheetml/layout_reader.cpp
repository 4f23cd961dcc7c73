#include "engine/spreadsheetml/layout_reader.h"

#include <cctype>
#include <fstream>
#include <vector>

#include "engine/ooxml/xml_scanner.h"
#include "engine/spreadsheetml/char_refs.h"
#include "engine/spreadsheetml/error.h"
#include "engine/spreadsheetml/file_bytes.h"
#include "engine/spreadsheetml/namespaces.h"
#include "engine/spreadsheetml/sniff.h"

namespace engine::spreadsheetml {

namespace {

constexpr int kKeptLevels = 3;  // WorksheetOptions / Panes / Pane / Number

Element MakeElement(const ooxml::XmlName& name, std::uint64_t offset, std::uint64_t length) {
    Element e;
    e.ns = name.ns;
    e.local = name.local;
    e.prefix = name.prefix;
    e.start = offset;
    e.startLength = length;
    return e;
}

bool Is(const ooxml::XmlName& name, std::string_view ns, std::string_view local) {
    return name.ns == ns && name.local == local;
}

class LayoutHandler : public ooxml::XmlHandler {
public:
    explicit LayoutHandler(WorkbookLayout& layout) : layout_(layout) {}

    void StartElement(const ooxml::XmlName& name, std::span<const ooxml::XmlAttribute> attributes,
                      std::uint64_t offset, std::uint64_t length) override {
        const int depth = depth_++;
        if (depth == 0) {
            if (!Is(name, kSpreadsheetNs, "Workbook")) throw Unsupported("XML スプレッドシートではありません");
            layout_.root = MakeElement(name, offset, length);
            return;
        }
        if (captureDepth_ >= 0) {
            Capture(name, offset, length, depth);
            return;
        }
        if (depth == 1) {
            const bool anchor = Is(name, kSpreadsheetNs, "Styles") || Is(name, kSpreadsheetNs, "Names") ||
                                Is(name, kSpreadsheetNs, "Worksheet");
            if (anchor && !anchorSet_) {
                layout_.excelWorkbookAnchor = offset;
                anchorSet_ = true;
            }
            if (Is(name, kExcelNs, "ExcelWorkbook") && !layout_.excelWorkbook) {
                Begin(name, offset, length, depth);
            } else if (Is(name, kSpreadsheetNs, "Worksheet")) {
                if (layout_.sheets.size() >= kMaxSheets) throw Error("シートが多すぎます");
                WorksheetLayout sheet;
                sheet.worksheet = MakeElement(name, offset, length);
                sheet.optionsAnchor = offset + length;
                for (const ooxml::XmlAttribute& a : attributes)
                    if (a.name.local == "Name" && (a.name.ns == kSpreadsheetNs || a.name.ns.empty())) {
                        if (a.value.size() > kMaxSheetNameBytes) throw Error("シート名が長すぎます");
                        sheet.name = a.value;
                    }
                layout_.sheets.push_back(std::move(sheet));
                inWorksheet_ = true;
            }
        } else if (depth == 2 && inWorksheet_) {
            if (Is(name, kExcelNs, "WorksheetOptions") && !layout_.sheets.back().options)
                Begin(name, offset, length, depth);
        }
    }

    void EndElement(const ooxml::XmlName& name, std::uint64_t offset, std::uint64_t length) override {
        const int depth = --depth_;
        if (captureDepth_ >= 0) {
            const int level = depth - captureDepth_;
            if (level <= kKeptLevels) {
                Element& e = *open_[static_cast<std::size_t>(level)];
                e.end = offset;  // for "<a/>", its end
                e.endLength = length;
                open_.resize(static_cast<std::size_t>(level));
            }
            if (level == 0) Finish();
            return;
        }
        if (depth == 0) {
            layout_.root.end = offset;
            layout_.root.endLength = length;
            if (!anchorSet_) layout_.excelWorkbookAnchor = layout_.root.end;
        } else if (depth == 1 && inWorksheet_ && Is(name, kSpreadsheetNs, "Worksheet")) {
            Element& w = layout_.sheets.back().worksheet;
            w.end = offset;
            w.endLength = length;
            inWorksheet_ = false;
        } else if (depth == 2 && inWorksheet_ &&
                   (Is(name, kSpreadsheetNs, "Table") || Is(name, kSpreadsheetNs, "Names"))) {
            layout_.sheets.back().optionsAnchor = offset + length;
        }
    }

private:
    void Begin(const ooxml::XmlName& name, std::uint64_t offset, std::uint64_t length, int depth) {
        captureDepth_ = depth;
        nodes_ = 1;
        current_ = Region{};
        current_.element = MakeElement(name, offset, length);
        open_.assign(1, &current_.element);
    }

    void Capture(const ooxml::XmlName& name, std::uint64_t offset, std::uint64_t length, int depth) {
        const int level = depth - captureDepth_;
        if (level > kKeptLevels) return;
        if (++nodes_ > kMaxViewElementNodes || ++allNodes_ > kMaxViewNodes) throw Error("表示設定の要素が多すぎます");
        Element* parent = open_[static_cast<std::size_t>(level - 1)];
        parent->children.push_back(MakeElement(name, offset, length));
        open_.push_back(&parent->children.back());
    }

    void Finish() {
        captureDepth_ = -1;
        open_.clear();
        const std::uint64_t size = current_.element.Stop() - current_.element.start;
        allBytes_ += size;
        if (size > kMaxViewElementBytes || allBytes_ > kMaxViewBytes) throw Error("表示設定の要素が大きすぎます");
        if (current_.element.local == "ExcelWorkbook") {
            layout_.excelWorkbook = std::move(current_);
        } else {
            layout_.sheets.back().options = std::move(current_);
        }
    }

    WorkbookLayout& layout_;
    int depth_ = 0;
    int captureDepth_ = -1;
    std::size_t nodes_ = 0;
    std::size_t allNodes_ = 0;
    std::uint64_t allBytes_ = 0;
    bool anchorSet_ = false;
    bool inWorksheet_ = false;
    Region current_;
    std::vector<Element*> open_;
};

// expat reads UTF-8, UTF-16, US-ASCII and Latin-1 by itself; Excel writes
// UTF-8. Anything else is refused before parsing, with its name.
void CheckEncoding(std::string_view head) {
    if (head.substr(0, 5) != "<?xml") return;
    const std::string_view declaration = head.substr(0, head.find("?>"));
    const auto at = declaration.find("encoding");
    if (at == std::string_view::npos) return;
    const auto open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return;
    const auto close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return;
    std::string name(declaration.substr(open + 1, close - open - 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "utf-8" || name == "us-ascii" || name == "iso-8859-1") return;
    throw Unsupported("文字コード「" + std::string(declaration.substr(open + 1, close - open - 1)) +
                      "」で保存された XML スプレッドシートにはまだ対応していません");
}

void ReadRegionBytes(FileBytes& file, std::optional<Region>& region) {
    if (!region) return;
    const Element& e = region->element;
    region->text = file.Read(e.start, e.Stop() - e.start);
    region->blanks = file.BlanksBefore(e.start);
}

}  // namespace

struct LayoutScanner::Parts {
    WorkbookLayout layout;
    LayoutHandler handler{layout};
    ooxml::XmlScanner scanner{handler};
    CharRefFilter filter;
    bool first = true;
};

LayoutScanner::LayoutScanner() : parts_(std::make_unique<Parts>()) {}
LayoutScanner::~LayoutScanner() = default;

void LayoutScanner::Feed(const char* data, std::size_t size, bool last) {
    Parts& p = *parts_;
    if (p.first) {
        const std::string_view head(data, size);
        if (IsUtf16(head)) throw Unsupported("UTF-16 で保存された XML スプレッドシートにはまだ対応していません");
        CheckEncoding(head.substr(size >= 3 && data[0] == '\xEF' ? 3 : 0));
        p.first = false;
    }
    p.layout.size += size;
    const std::string_view parsed = p.filter.Pass(data, size, last);
    p.scanner.Feed(parsed.data(), parsed.size(), last);
}

WorkbookLayout LayoutScanner::Finish(const std::filesystem::path& file) {
    WorkbookLayout layout = std::move(parts_->layout);
    FileBytes bytes(file);
    ReadRegionBytes(bytes, layout.excelWorkbook);
    for (WorksheetLayout& sheet : layout.sheets) ReadRegionBytes(bytes, sheet.options);
    return layout;
}

WorkbookLayout ReadLayout(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Unsupported("ファイルを読み込めません");
    LayoutScanner scanner;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        const bool last = got < buffer.size();
        scanner.Feed(buffer.data(), got, last);
        if (last) break;
    }
    if (in.bad()) throw Error("ファイルを読み込めません");
    in.close();
    return scanner.Finish(path);
}

}  // namespace engine::spreadsheetml
