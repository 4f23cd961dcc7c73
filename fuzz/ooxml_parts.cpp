// The XML scanner and the workbook and sheet part readers, in memory. The
// input is a sheet part (its first byte picks the sheet kind) and is also
// read as a workbook part. Where the sheet part reads, its views are tidied
// through the part editor and the edited part must read back tidy, with a
// second tidy changing nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ooxml/error.h"
#include "engine/ooxml/views_model.h"
#include "engine/ooxml/xml_scanner.h"
#include "fuzz/tidy_check.h"
#include "platform/error.h"

namespace {

using namespace engine;

struct NullHandler : ooxml::XmlHandler {
    void StartElement(const ooxml::XmlName&, std::span<const ooxml::XmlAttribute>, std::uint64_t, std::uint64_t) override {}
    void EndElement(const ooxml::XmlName&, std::uint64_t, std::uint64_t) override {}
};

constexpr std::string_view kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)";

std::vector<ooxml::Sheet> ReadSheet(const ooxml::WorkbookPart& workbook, std::string_view xml, model::SheetKind kind) {
    std::vector<ooxml::Sheet> sheets;
    sheets.push_back({workbook.sheets.front(), ooxml::ReadSheetPart(xml, "xl/worksheets/sheet1.xml", kind)});
    return sheets;
}

std::string Edited(std::string_view xml, const ooxml::SheetPart& part) {
    const auto edit = ooxml::SheetPartEdit(part);
    if (!edit) return std::string(xml);
    if (edit->oldPrefixLength > xml.size()) std::abort();
    return edit->newPrefix + std::string(xml.substr(edit->oldPrefixLength));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto kind = static_cast<model::SheetKind>(data[0] % 4);
    const std::string_view xml(reinterpret_cast<const char*>(data) + 1, size - 1);

    try {
        NullHandler handler;
        ooxml::XmlScanner scanner(handler);
        scanner.Feed(xml.data(), xml.size(), true);
    } catch (const platform::Error&) {
    }
    try {
        ooxml::ReadWorkbookPart(xml, "xl/workbook.xml");
    } catch (const platform::Error&) {
    }

    const ooxml::WorkbookPart workbook = ooxml::ReadWorkbookPart(kWorkbook, "xl/workbook.xml");
    std::vector<ooxml::Sheet> sheets;
    try {
        sheets = ReadSheet(workbook, xml, kind);
    } catch (const platform::Error&) {
        return 0;
    }
    const model::WorkbookViews before = ooxml::ReadViews(workbook, sheets);
    model::WorkbookViews after = before;
    fuzz::Tidy(after);
    ooxml::WorkbookPart editedBook = workbook;
    try {
        ooxml::WriteViews(before, after, editedBook, sheets);
    } catch (const platform::Error&) {
        return 0;  // a view the part cannot hold
    }
    const std::string tidied = Edited(xml, sheets.front().part);

    std::vector<ooxml::Sheet> again;
    try {
        again = ReadSheet(workbook, tidied, kind);
    } catch (const platform::Error&) {
        std::abort();  // the edited part must read
    }
    const model::WorkbookViews reread = ooxml::ReadViews(workbook, again);
    model::WorkbookViews second = reread;
    fuzz::Tidy(second);
    if (!model::SameViews(reread, second)) std::abort();
    return 0;
}
