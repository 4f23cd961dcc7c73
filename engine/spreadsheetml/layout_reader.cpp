/*
 * Streams an XML spreadsheet in chunks, records the byte positions of its view elements, then goes
 * back to the file for the bytes of the few elements it keeps. Chunks go either straight to the
 * XML parser or first through ElementWalker, which cuts out the contents of worksheet tables and
 * takes their CRC-32. The parser then sees a shorter input, so LayoutHandler turns its offsets
 * back into file offsets through OffsetMap, which the table stepping fills. Finish has to come
 * after the Feed call marked last, as it moves the layout out of the scanner.
 */
#include "engine/spreadsheetml/layout_reader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include <libdeflate.h>

#include "engine/ooxml/xml_scanner.h"
#include "engine/spreadsheetml/char_refs.h"
#include "engine/spreadsheetml/element_walker.h"
#include "engine/spreadsheetml/error.h"
#include "engine/spreadsheetml/file_bytes.h"
#include "engine/spreadsheetml/namespaces.h"
#include "engine/spreadsheetml/sniff.h"

namespace engine::spreadsheetml {

namespace {

constexpr int kKeptLevels = 3;  // WorksheetOptions / Panes / Pane / Number

// Fills the start tag's half only; end and endLength stay 0 until EndElement closes the element.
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

// The parser sees the file less the tables' contents: from each point of
// its input on, the file's offsets are further by what was left out before.
class OffsetMap {
public:
    // Calls must come in file order: FileOffset searches steps_ by binary search, and each step
    // holds the running total of bytes left out so far, not just its own.
    void LeaveOut(std::uint64_t parsedAt, std::uint64_t bytes) {
        total_ += bytes;
        steps_.push_back({parsedAt, total_});
    }
    // With 1000 bytes left out at parsed offset 500, offset 499 stays 499 and 500 becomes 1500, so
    // a table's end tag already counts as lying after the gap. Looking up by position, not adding
    // the latest total, keeps an event right even if it is reported after a later gap was
    // recorded.
    std::uint64_t FileOffset(std::uint64_t parsed) const {
        auto step = std::upper_bound(steps_.begin(), steps_.end(), parsed,
                                     [](std::uint64_t at, const Step& s) { return at < s.at; });
        return step == steps_.begin() ? parsed : parsed + std::prev(step)->total;
    }

private:
    struct Step {
        std::uint64_t at, total;
    };
    std::vector<Step> steps_;
    std::uint64_t total_ = 0;
};

// Works in two modes. While captureDepth_ is -1 it watches depths 0 to 2 for anchors, worksheets
// and view elements; from Begin to Finish it records the subtree of one view element and looks at
// nothing else.
class LayoutHandler : public ooxml::XmlHandler {
public:
    LayoutHandler(WorkbookLayout& layout, const OffsetMap& map) : layout_(layout), map_(map) {}

    void StartElement(const ooxml::XmlName& name, std::span<const ooxml::XmlAttribute> attributes,
                      std::uint64_t parsedOffset, std::uint64_t length) override {
        const std::uint64_t offset = map_.FileOffset(parsedOffset);
        // The depth of an element is the number of its open ancestors; EndElement decrements
        // first, so it arrives at the same number for the same element.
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
            // Only the first of these elements sets the anchor, which puts a new ExcelWorkbook
            // ahead of them all.
            if (anchor && !anchorSet_) {
                layout_.excelWorkbookAnchor = offset;
                anchorSet_ = true;
            }
            // A second ExcelWorkbook is scanned past, so the first one is the one a save would
            // edit.
            if (Is(name, kExcelNs, "ExcelWorkbook") && !layout_.excelWorkbook) {
                Begin(name, offset, length, depth);
            } else if (Is(name, kSpreadsheetNs, "Worksheet")) {
                if (layout_.sheets.size() >= kMaxSheets) throw Error("シートが多すぎます");
                WorksheetLayout sheet;
                sheet.worksheet = MakeElement(name, offset, length);
                // Provisional: EndElement moves it past each Table or Names that closes directly
                // inside this worksheet, so the last of them wins.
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

    void EndElement(const ooxml::XmlName& name, std::uint64_t parsedOffset, std::uint64_t length) override {
        const std::uint64_t offset = map_.FileOffset(parsedOffset);
        const int depth = --depth_;
        if (captureDepth_ >= 0) {
            const int level = depth - captureDepth_;
            // Mirrors the cut-off in Capture: deeper elements were never put in open_, so their
            // end tags must not touch it.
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
            // None of the anchor elements turned up, so a new ExcelWorkbook goes at the end of the
            // root.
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
    // open_ points into current_, so current_ must stay where it is until Finish has cleared
    // open_.
    void Begin(const ooxml::XmlName& name, std::uint64_t offset, std::uint64_t length, int depth) {
        captureDepth_ = depth;
        nodes_ = 1;
        current_ = Region{};
        current_.element = MakeElement(name, offset, length);
        open_.assign(1, &current_.element);
    }

    // open_ holds the open element of each level. With WorksheetOptions at depth 2, a Number at
    // depth 5 is level 3 and its parent is open_[2], the Pane. Growing the parent's children may
    // move earlier siblings, but those are closed and their pointers already dropped from open_;
    // the ancestors themselves do not move.
    void Capture(const ooxml::XmlName& name, std::uint64_t offset, std::uint64_t length, int depth) {
        const int level = depth - captureDepth_;
        if (level > kKeptLevels) return;
        // nodes_ limits one view element and counts that element too; allNodes_ limits the kept
        // descendants across the whole file.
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
        // Checked before ReadRegionBytes loads any text, so an oversized element is refused from
        // its offsets alone.
        if (size > kMaxViewElementBytes || allBytes_ > kMaxViewBytes) throw Error("表示設定の要素が大きすぎます");
        // Begin is called for just two kinds of element, so the local name is enough to tell them
        // apart.
        if (current_.element.local == "ExcelWorkbook") {
            layout_.excelWorkbook = std::move(current_);
        } else {
            layout_.sheets.back().options = std::move(current_);
        }
    }

    WorkbookLayout& layout_;
    const OffsetMap& map_;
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
// UTF-8. Anything else is refused before parsing, with its name. Returns
// the name declared, in lower case ("" when none).
std::string CheckEncoding(std::string_view head) {
    // Expects any byte order mark to be gone already. For encoding="Shift_JIS" the lower-case name
    // matches none of the three accepted ones, and the message quotes the name as the file spells
    // it.
    if (head.substr(0, 5) != "<?xml") return {};
    const std::string_view declaration = head.substr(0, head.find("?>"));
    const auto at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    const auto open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return {};
    const auto close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return {};
    std::string name(declaration.substr(open + 1, close - open - 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "utf-8" || name == "us-ascii" || name == "iso-8859-1") return name;
    throw Unsupported("文字コード「" + std::string(declaration.substr(open + 1, close - open - 1)) +
                      "」で保存された XML スプレッドシートにはまだ対応していません");
}

// Uses file offsets, so it works the same whether or not tables were left out of the parser's
// input.
void ReadRegionBytes(FileBytes& file, std::optional<Region>& region) {
    if (!region) return;
    const Element& e = region->element;
    region->text = file.Read(e.start, e.Stop() - e.start);
    region->blanks = file.BlanksBefore(e.start);
}

}  // namespace

// The handler keeps references to layout and map, so both are declared before it, and the handler
// before the scanner that reports to it.
struct LayoutScanner::Parts {
    explicit Parts(Tables how, std::vector<TableSpan> spans) : tables(how), expected(std::move(spans)) {}

    void Feed(const char* data, std::size_t size, bool last);
    std::size_t Take(const char* data, std::size_t size);
    void Parse(const char* data, std::size_t size, bool last) {
        const std::string_view parsed = filter.Pass(data, size, last);
        scanner.Feed(parsed.data(), parsed.size(), last);
        // Counts the bytes passed in, not those the filter let through: it may hold some back for
        // later, but it keeps lengths, so this is where the next byte will stand in the parser's
        // input.
        parsedBytes += size;
    }
    void TableStarts();
    void TableEnds();

    WorkbookLayout layout;
    OffsetMap map;
    LayoutHandler handler{layout, map};
    ooxml::XmlScanner scanner{handler};
    CharRefFilter filter;
    bool first = true;

    // Stepping over the tables.
    Tables tables;
    ElementWalker walker;
    std::string held;           // a token that goes on in the next bytes
    std::uint64_t at = 0;       // the file offset of the next byte taken
    std::uint64_t parsedBytes = 0;
    bool inTable = false;
    TableSpan table;            // the one being taken
    std::uint64_t trusted = 0;  // bytes of an expected table still to take unwalked
    std::vector<TableSpan> expected;
    std::size_t nextExpected = 0;
    std::vector<TableSpan> found;
};

namespace {

const char* const kOtherTable = "書き込んだ表が元のファイルの表と違います";

}  // namespace

// Take has already moved `at` past the start tag, so it is the first byte of the content.
void LayoutScanner::Parts::TableStarts() {
    inTable = true;
    table = TableSpan{at, at, 0};
    if (tables != Tables::Expect) return;
    if (nextExpected == expected.size() || expected[nextExpected].begin != at) throw Error(kOtherTable);
    trusted = expected[nextExpected].end - expected[nextExpected].begin;
    // An empty table has no trusted bytes, so the check in Take never runs for it; the CRC-32 of
    // no bytes is 0.
    if (trusted == 0 && expected[nextExpected].crc != 0) throw Error(kOtherTable);
}

// Runs while the end tag is still unread: the gap has to be in the map before that tag is parsed,
// because the tag is the first thing behind it.
void LayoutScanner::Parts::TableEnds() {
    inTable = false;
    table.end = at;
    if (tables == Tables::Expect) {
        const TableSpan& e = expected[nextExpected++];
        if (table.end != e.end || table.crc != e.crc) throw Error(kOtherTable);
    }
    map.LeaveOut(parsedBytes, table.end - table.begin);
    found.push_back(table);
}

// Takes the complete tokens of data; returns how many bytes that was.
std::size_t LayoutScanner::Parts::Take(const char* data, std::size_t size) {
    const char* p = data;
    const char* const end = data + size;
    while (p < end) {
        // The content of an expected table is checked by its CRC-32 instead of being walked. The
        // walker does not notice the jump and next sees what should be the table's end tag; if
        // more content follows, TableEnds finds a different end.
        if (trusted > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(trusted, static_cast<std::uint64_t>(end - p)));
            table.crc = static_cast<std::uint32_t>(libdeflate_crc32(table.crc, p, n));
            p += n;
            at += n;
            trusted -= n;
            if (trusted == 0 && table.crc != expected[nextExpected].crc) throw Error(kOtherTable);
            continue;
        }
        const char* q = walker.Walk(p, end);
        const auto n = static_cast<std::size_t>(q - p);
        // Table bytes go into the checksum and not to the parser. An unfinished token is in
        // neither; it is counted once it comes back complete.
        if (inTable) table.crc = static_cast<std::uint32_t>(libdeflate_crc32(table.crc, p, n));
        else Parse(p, n, false);
        at += n;
        p = q;
        switch (walker.Stopped()) {
            case ElementWalker::Stop::TableStart: TableStarts(); break;
            case ElementWalker::Stop::TableEnd: TableEnds(); break;
            case ElementWalker::Stop::NeedMore: return static_cast<std::size_t>(p - data);
        }
    }
    return size;
}

void LayoutScanner::Parts::Feed(const char* data, std::size_t size, bool last) {
    std::size_t from = 0;
    if (!held.empty()) {
        // The held token completed from the first new bytes, in steps.
        std::size_t old = held.size();
        while (from < size) {
            // Adds at least as much as is held, so a long token is walked again only a few times
            // as it grows.
            const std::size_t add = std::min(size - from, std::max<std::size_t>(held.size(), 4096));
            held.append(data + from, add);
            from += add;
            const std::size_t used = Take(held.data(), held.size());
            // What is left over now lies wholly within `data`. With 10 bytes held, 4096 added and
            // 4000 used, 106 are left, so `from` goes back to 3990.
            if (used >= old) {
                from -= held.size() - used;  // the rest is taken from `data` itself
                held.clear();
                break;
            }
            held.erase(0, used);
            old -= used;
            if (held.size() > 2 * kMaxWalkedToken) throw WalkRefused("XML の形式を確かめられません");
        }
    }
    // If held is still not empty, the loop above has used up `data` and the token waits for the
    // next call.
    if (held.empty()) {
        const std::size_t used = Take(data + from, size - from);
        held.assign(data + from + used, size - from - used);
    }
    if (last) {
        if (!held.empty() || inTable || !walker.Closed()) throw WalkRefused("XML の形式を確かめられません");
        // The parser gets its end of input only after the walk is known to be complete; this also
        // releases what the filter holds back.
        Parse(nullptr, 0, true);
        if (tables == Tables::Expect && nextExpected != expected.size()) throw Error(kOtherTable);
    }
}

LayoutScanner::LayoutScanner() : LayoutScanner(Tables::Parse) {}
LayoutScanner::LayoutScanner(Tables tables, std::vector<TableSpan> expected)
    : parts_(std::make_unique<Parts>(tables, std::move(expected))) {}
// Defined here because destroying parts_ needs the complete Parts type.
LayoutScanner::~LayoutScanner() = default;

void LayoutScanner::Feed(const char* data, std::size_t size, bool last) {
    Parts& p = *parts_;
    if (p.first) {
        // Only the first call's bytes are examined, so they should reach past the XML declaration.
        const std::string_view head(data, size);
        if (IsUtf16(head)) throw Unsupported("UTF-16 で保存された XML スプレッドシートにはまだ対応していません");
        const std::string encoding = CheckEncoding(head.substr(size >= 3 && data[0] == '\xEF' ? 3 : 0));
        // The walk knows UTF-8 only; Latin-1 and ASCII files are parsed whole.
        if (p.tables != Tables::Parse && !encoding.empty() && encoding != "utf-8")
            throw WalkRefused("XML の形式を確かめられません");
        p.first = false;
    }
    p.layout.size += size;
    if (p.tables == Tables::Parse) p.Parse(data, size, last);
    else p.Feed(data, size, last);
}

WorkbookLayout LayoutScanner::Finish(const std::filesystem::path& file) {
    WorkbookLayout layout = std::move(parts_->layout);
    // A stepped file without tables gets an empty list, which differs from the nullopt of a fully
    // parsed one.
    if (parts_->tables != Tables::Parse) layout.tables = std::move(parts_->found);
    FileBytes bytes(file);
    ReadRegionBytes(bytes, layout.excelWorkbook);
    for (WorksheetLayout& sheet : layout.sheets) ReadRegionBytes(bytes, sheet.options);
    return layout;
}

namespace {

WorkbookLayout Read(const std::filesystem::path& path, Tables tables) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Unsupported("ファイルを読み込めません");
    LayoutScanner scanner(tables);
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // A file of exactly 256 KiB takes two calls: a full one that is not last, then an empty
        // one that is.
        const bool last = got < buffer.size();
        scanner.Feed(buffer.data(), got, last);
        if (last) break;
    }
    // A failing read also comes up short and ends the loop; bad() tells it from the end of the
    // file.
    if (in.bad()) throw Error("ファイルを読み込めません");
    in.close();
    return scanner.Finish(path);
}

}  // namespace

// The fallback starts again from the first byte with a new scanner, so nothing of the failed walk
// carries over. Callers can tell which way succeeded by whether `tables` is set.
WorkbookLayout ReadLayout(const std::filesystem::path& path) {
    try {
        return WalkLayout(path);
    } catch (const platform::Error&) {
        // Refused by the walk, or wrong: the parser's reading decides, and
        // its message is the one to give.
    }
    return ParseLayout(path);
}

WorkbookLayout ParseLayout(const std::filesystem::path& path) { return Read(path, Tables::Parse); }

// Has no fallback: a refusal by the walk reaches the caller.
WorkbookLayout WalkLayout(const std::filesystem::path& path) { return Read(path, Tables::Walk); }

}  // namespace engine::spreadsheetml
