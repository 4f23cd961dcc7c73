#include "engine/ooxml/workbook_part.h"

#include <gtest/gtest.h>

#include "engine/model/excel_window.h"
#include "engine/ooxml/error.h"
#include "engine/ooxml/views_model.h"

namespace engine::ooxml {
namespace {

// Pairs each entry of the workbook part with the same minimal worksheet, which has no sheetViews
// element, so differences between the cases come from the workbook part.
std::vector<Sheet> SheetsWithoutViews(const WorkbookPart& wb) {
    std::vector<Sheet> sheets;
    for (const SheetEntry& e : wb.sheets)
        sheets.push_back({e, ReadSheetPart(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)", e.name, SheetKind::Worksheet)});
    return sheets;
}

// Activates a sheet on the model and writes the change back onto the parts.
void Activate(WorkbookPart& wb, std::vector<Sheet>& sheets, std::size_t index) {
    // WriteViews writes the difference between two snapshots, so this one is taken before the
    // model changes and the second starts as its copy.
    const model::WorkbookViews before = ReadViews(wb, sheets);
    model::WorkbookViews after = before;
    model::ActivateTab(after, index);
    WriteViews(before, after, wb, sheets);
}

std::string Edited(const std::string& doc, const WorkbookPart& part) {
    // The edit replaces the first oldPrefixLength bytes, and the rest of the document follows
    // unchanged. Without an edit the document is returned as it came, which is how the tests see
    // that nothing was to be written.
    const auto edit = WorkbookPartEdit(part);
    return edit ? edit->newPrefix + doc.substr(edit->oldPrefixLength) : doc;
}

TEST(WorkbookPart, ReadsSheetsWithStateAndRelationship) {
    // The elements carry a prefix and the strict namespaces, so the reader has to match by
    // namespace and not by literal tag or attribute names. Sheet B has no state attribute and must
    // come out as visible.
    const std::string doc =
        R"(<x:workbook xmlns:x="http://purl.oclc.org/ooxml/spreadsheetml/main" xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships" conformance="strict">)"
        R"(<x:sheets><x:sheet name="A" sheetId="1" state="hidden" r:id="rId1"/><x:sheet name="B" sheetId="2" r:id="rId2"/><x:sheet name="C" sheetId="3" state="veryHidden" r:id="rId3"/></x:sheets>)"
        R"(<x:calcPr calcId="1"/></x:workbook>)";
    const WorkbookPart wb = ReadWorkbookPart(doc, "xl/workbook.xml");
    ASSERT_EQ(wb.sheets.size(), 3u);
    EXPECT_EQ(wb.sheets[0].state, SheetState::Hidden);
    EXPECT_EQ(wb.sheets[1].state, SheetState::Visible);
    EXPECT_EQ(wb.sheets[2].state, SheetState::VeryHidden);
    EXPECT_EQ(wb.sheets[1].relationshipId, "rId2");
    EXPECT_EQ(wb.prefix, "x");
    // ReadWorkbookPart still adds one default view here; the flag tells that the text itself has
    // no bookViews element.
    EXPECT_FALSE(wb.hasBookViews);
}

TEST(WorkbookPart, ActivationEditsTheFirstWindowOnly) {
    const std::string head = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr/>)";
    const std::string sheets = R"(<sheets><sheet name="A" sheetId="1" r:id="rId1"/><sheet name="B" sheetId="2" r:id="rId2"/><sheet name="C" sheetId="3" r:id="rId3"/></sheets><definedNames/></workbook>)";
    const struct {
        const char* what;
        std::string views;
        std::size_t activate;
        std::string expected;
    } cases[] = {
        {"first sheet of a book whose tab bar starts later", R"(<bookViews><workbookView xWindow="240" firstSheet="1" activeTab="2"/><workbookView activeTab="2"/></bookViews>)", 0,
         R"(<bookViews><workbookView xWindow="240"/><workbookView activeTab="2"/></bookViews>)"},
        {"a later sheet: firstSheet kept when not past it", R"(<bookViews><workbookView firstSheet="1" activeTab="1"/></bookViews>)", 2,
         R"(<bookViews><workbookView firstSheet="1" activeTab="2"/></bookViews>)"},
        {"missing bookViews inserted before sheets", "", 1,
         R"(<bookViews><workbookView activeTab="1"/></bookViews>)"},
        {"missing bookViews and the first sheet: nothing to write", "", 0, ""},
    };
    // Also in a part written in UTF-16: the edit in the part's encoding.
    const struct {
        PartEncoding encoding;
        std::string bom;
    } forms[] = {{PartEncoding::Bytes, ""}, {PartEncoding::Utf16LE, "\xFF\xFE"}, {PartEncoding::Utf16BE, "\xFE\xFF"}};
    for (const auto& form : forms) {
        const PartEncoding encoding = form.encoding;
        const auto in = [&](const std::string& text) { return form.bom + FromUtf8(text, encoding); };
        for (const auto& c : cases) {
            const std::string doc = in(head + c.views + sheets);
            WorkbookPart wb = ReadWorkbookPart(doc, "xl/workbook.xml");
            std::vector<Sheet> parts = SheetsWithoutViews(wb);
            Activate(wb, parts, c.activate);
            EXPECT_EQ(Edited(doc, wb), in(head + c.expected + sheets)) << c.what << " in " << NameOf(encoding);
            EXPECT_EQ(model::ActiveTab(ReadViews(wb, parts)), c.activate);
        }
    }

    const std::string prefixed = R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets><x:sheet name="A" sheetId="1" r:id="rId1"/><x:sheet name="B" sheetId="2" r:id="rId2"/></x:sheets></x:workbook>)";
    WorkbookPart wb = ReadWorkbookPart(prefixed, "xl/workbook.xml");
    std::vector<Sheet> parts = SheetsWithoutViews(wb);
    Activate(wb, parts, 1);
    EXPECT_EQ(Edited(prefixed, wb), R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:bookViews><x:workbookView activeTab="1"/></x:bookViews><x:sheets><x:sheet name="A" sheetId="1" r:id="rId1"/><x:sheet name="B" sheetId="2" r:id="rId2"/></x:sheets></x:workbook>)");
}

TEST(WorkbookPart, RefusesPartsWithoutSheetsOrWithDtd) {
    // The three refusals are a root without a sheets element, a document type declaration before
    // an otherwise complete workbook, and a workbook element in a foreign namespace.
    EXPECT_THROW(ReadWorkbookPart(R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)", "w"), Error);
    EXPECT_THROW(ReadWorkbookPart(R"(<!DOCTYPE workbook><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>)", "w"), Error);
    EXPECT_THROW(ReadWorkbookPart(R"(<workbook xmlns="urn:other"><sheets/></workbook>)", "w"), Error);
}

}  // namespace
}  // namespace engine::ooxml
