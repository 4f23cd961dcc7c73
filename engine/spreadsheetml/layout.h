#pragma once
// Where a workbook's view elements are in the file: the byte positions of
// the elements a save may change or insert next to, and the text of the
// few elements that hold the view state (ExcelWorkbook, each sheet's
// WorksheetOptions). Everything else is only scanned past.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::spreadsheetml {

struct Element {
    std::string ns, local, prefix;
    std::uint64_t start = 0, startLength = 0;  // the start tag
    std::uint64_t end = 0, endLength = 0;      // the end tag; endLength 0 for "<a/>" (end is then its end)
    std::vector<Element> children;            // kept three levels deep inside a view element

    bool SelfClosing() const { return endLength == 0; }
    std::uint64_t Stop() const { return end + endLength; }  // one past the element's last byte
    std::string QName() const { return prefix.empty() ? local : prefix + ":" + local; }
    // The first child in the Excel namespace named `name`.
    const Element* Child(std::string_view name) const;
    friend bool operator==(const Element&, const Element&) = default;
};

// One view element with its bytes.
struct Region {
    Element element;
    std::string text;    // the file's bytes from element.start to element.Stop()
    std::string blanks;  // the blanks just before the element in the file

    std::string_view Bytes(std::uint64_t offset, std::uint64_t length) const;
    // What is between the tags of a childless element ("" for "<a/>").
    std::string_view Inner(const Element& e) const;
    // The blanks just before `offset` (inside the region: after the previous tag).
    std::string_view BlanksBefore(std::uint64_t offset) const;
    friend bool operator==(const Region&, const Region&) = default;
};

struct WorksheetLayout {
    std::string name;
    Element worksheet;                // its children are not kept
    std::optional<Region> options;    // WorksheetOptions
    // Where WorksheetOptions goes when there is none: after the last of
    // Names and Table, else right after the start tag.
    std::uint64_t optionsAnchor = 0;
    friend bool operator==(const WorksheetLayout&, const WorksheetLayout&) = default;
};

// The content of a worksheet's Table (between its tags), stepped over
// rather than parsed: where it is and the CRC-32 of its bytes.
struct TableSpan {
    std::uint64_t begin = 0, end = 0;
    std::uint32_t crc = 0;
    friend bool operator==(const TableSpan&, const TableSpan&) = default;
};

struct WorkbookLayout {
    Element root;
    std::optional<Region> excelWorkbook;
    // Where ExcelWorkbook goes when there is none: before the first of
    // Styles, Names and Worksheet, else before the root's end tag.
    std::uint64_t excelWorkbookAnchor = 0;
    std::vector<WorksheetLayout> sheets;
    std::uint64_t size = 0;  // the file's size when scanned
    // Where the layout was read by stepping over the tables: each one's
    // content, in file order (none when every byte was parsed).
    std::optional<std::vector<TableSpan>> tables;
    friend bool operator==(const WorkbookLayout&, const WorkbookLayout&) = default;
};

}  // namespace engine::spreadsheetml
