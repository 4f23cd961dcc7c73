/*
 * Checks saving byte for byte: a test opens a small workbook, changes the model, saves, and
 * compares the whole file with the original text after a few listed replacements. Edited does the
 * round trip and also requires that a fresh read gives the changed model; Replaced builds the
 * expected text. A stray edit anywhere else in the file therefore fails the comparison too. The
 * later tests vary the input: missing elements, prefixes, relative ranges, duplicates, empty
 * elements and a second save.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "support.h"

namespace engine::spreadsheetml {
namespace {

using namespace model;
using testing::ReadFile;
using testing::TempDir;

// The two sheets differ on purpose. A is in the normal view, scrolled down, with no zoom,
// selection or Selected element, so cases on it mostly insert. B is in page-break preview with
// both zooms and a selection, so cases on it mostly change or remove. Positions in the file count
// from 0 and in the model from 1: TopRowVisible 8 is model row 9, and ActiveRow 39 with ActiveCol
// 5 is the cell R40C6.
const std::string kBook = R"(<?xml version="1.0"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:x="urn:schemas-microsoft-com:office:excel"
 xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <ExcelWorkbook xmlns="urn:schemas-microsoft-com:office:excel">
  <WindowHeight>8835</WindowHeight>
  <TabRatio>500</TabRatio>
  <ActiveSheet>1</ActiveSheet>
  <ProtectStructure>False</ProtectStructure>
 </ExcelWorkbook>
 <Worksheet ss:Name="A">
  <Table>
   <Row><Cell><Data ss:Type="Number">1</Data></Cell></Row>
  </Table>
  <WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel">
   <Print>
    <ValidPrinterInfo/>
   </Print>
   <TopRowVisible>8</TopRowVisible>
   <ProtectObjects>False</ProtectObjects>
  </WorksheetOptions>
 </Worksheet>
 <Worksheet ss:Name="B">
  <Table/>
  <WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel">
   <ShowPageBreakZoom/>
   <Zoom>85</Zoom>
   <PageBreakZoom>70</PageBreakZoom>
   <Selected/>
   <Panes>
    <Pane>
     <Number>3</Number>
     <ActiveRow>39</ActiveRow>
     <ActiveCol>5</ActiveCol>
     <RangeSelection>R40C6:R41C7</RangeSelection>
    </Pane>
   </Panes>
   <ProtectObjects>False</ProtectObjects>
  </WorksheetOptions>
 </Worksheet>
</Workbook>
)";

using Edits = std::vector<std::pair<std::string, std::string>>;

// `text` with each `old` (which must occur once, after the previous one) replaced.
std::string Replaced(std::string text, const Edits& edits) {
    // Edits must be listed in file order, because the search never goes back.
    std::size_t from = 0;
    for (const auto& [old, now] : edits) {
        const std::size_t at = text.find(old, from);
        if (at == std::string::npos) {
            // ADD_FAILURE is used because gtest's ASSERT macros return without a value and do not
            // compile in a function that returns a string.
            ADD_FAILURE() << "not in the text: " << old;
            return text;
        }
        text.replace(at, old.size(), now);
        // Moving past the new text keeps the next edit from matching it. In the moved tab
        // selection, the first edit inserts a Selected element in sheet A, and the second must
        // find the one in sheet B.
        from = at + now.size();
    }
    return text;
}

// Opens `original`, changes the model, saves, and returns the file's text;
// checks that reading it back gives the changed model.
std::string Edited(const std::string& original, const std::function<void(WorkbookViews&)>& change) {
    TempDir dir;
    const auto path = dir.Write("book.xls", original);
    SpreadsheetMlDocument doc(path);
    change(doc.Views());
    // A copy taken before the save, so the file is compared with what was asked for and not with
    // whatever Save leaves in the model.
    const WorkbookViews wanted = doc.Views();
    doc.Save();
    EXPECT_FALSE(doc.Changed());
    // Read through a second document, so the result depends on the file's bytes alone.
    EXPECT_EQ(SpreadsheetMlDocument(path).Views(), wanted);
    return ReadFile(path);
}

// ReadViews gives each sheet one view, hence index 0. A wrong sheet index throws from at() instead
// of reading out of bounds.
SheetView& View(WorkbookViews& book, std::size_t sheet) { return *book.sheets.at(sheet).views.at(0); }

TEST(Edit, EachViewElementIsChangedInsertedOrRemovedInPlace) {
    // CellRef holds the column first, the R1C1 text the row first: the range {6, 40} to {8, 45}
    // becomes R40C6:R45C8. A range from column 1 to kMaxColumn in row 3 is written as the whole
    // row, R3. Values equal to the default are expressed by leaving the element out, which is why
    // going back to the first tab, the top row or A1 removes elements.
    const struct {
        const char* label;
        std::function<void(WorkbookViews&)> change;
        Edits edits;
    } cases[] = {
        {"active sheet back to the first", [](WorkbookViews& b) { b.windows[0].activeTab = 0; },
         {{"\n  <ActiveSheet>1</ActiveSheet>", ""}}},
        {"first tab inserted after the active sheet", [](WorkbookViews& b) { b.windows[0].firstTab = 1; },
         {{"<ActiveSheet>1</ActiveSheet>", "<ActiveSheet>1</ActiveSheet>\n  <FirstVisibleSheet>1</FirstVisibleSheet>"}}},
        {"tab selection moved",
         [](WorkbookViews& b) {
             // Both sheets are set, since selecting one tab in the model does not deselect the
             // other here.
             View(b, 0).tabSelected = true;
             View(b, 1).tabSelected = false;
         },
         {{"   </Print>\n", "   </Print>\n   <Selected/>\n"}, {"\n   <Selected/>", ""}}},
        {"scrolled to the top", [](WorkbookViews& b) { View(b, 0).topLeft = {}; },
         {{"\n   <TopRowVisible>8</TopRowVisible>", ""}}},
        {"scrolled right", [](WorkbookViews& b) { View(b, 0).topLeft.column = 3; },
         {{"<TopRowVisible>8</TopRowVisible>", "<TopRowVisible>8</TopRowVisible>\n   <LeftColumnVisible>2</LeftColumnVisible>"}}},
        {"zoom set where there was none",
         [](WorkbookViews& b) { View(b, 0).zoom = View(b, 0).zoomNormal = 75; },
         {{"   </Print>\n", "   </Print>\n   <Zoom>75</Zoom>\n"}}},
        {"page-break preview left for the normal view, whose zoom it remembers",
         [](WorkbookViews& b) {
             // The normal zoom, 85, is already in the Zoom element, so leaving the preview removes
             // just the mode element. PageBreakZoom 70 stays as the remembered zoom of the other
             // view.
             View(b, 1).mode = ViewMode::Normal;
             View(b, 1).zoom = View(b, 1).zoomNormal;
         },
         {{"\n   <ShowPageBreakZoom/>", ""}}},
        {"page-break preview zoomed", [](WorkbookViews& b) { View(b, 1).zoom = View(b, 1).zoomPageBreak = 100; },
         {{"<PageBreakZoom>70</PageBreakZoom>", "<PageBreakZoom>100</PageBreakZoom>"}}},
        {"page-break preview entered",
         [](WorkbookViews& b) {
             // The model keeps the current zoom next to one per mode. Both are set, because
             // reading the file back fills both and Edited compares the whole model.
             View(b, 0).mode = ViewMode::PageBreakPreview;
             View(b, 0).zoom = View(b, 0).zoomPageBreak = 100;
         },
         {{"   </Print>\n", "   </Print>\n   <ShowPageBreakZoom/>\n   <PageBreakZoom>100</PageBreakZoom>\n"}}},
        {"A1 selected",
         [](WorkbookViews& b) { View(b, 1).selections[0] = Selection{Pane::TopLeft, {}, 0, {CellRange{}}}; },
         {{"\n     <ActiveRow>39</ActiveRow>\n     <ActiveCol>5</ActiveCol>\n     <RangeSelection>R40C6:R41C7</RangeSelection>",
           ""}}},
        {"range selected",
         [](WorkbookViews& b) { View(b, 1).selections[0].ranges = {{{6, 40}, {8, 45}}, {{1, 3}, {kMaxColumn, 3}}}; },
         {{"R40C6:R41C7", "R40C6:R45C8,R3"}}},
        {"sheet hidden", [](WorkbookViews& b) { b.sheets[1].visibility = Visibility::VeryHidden; },
         {{"   <Selected/>\n", "   <Selected/>\n   <Visible>SheetVeryHidden</Visible>\n"}}},
        {"panes frozen",
         [](WorkbookViews& b) {
             // Sheet A starts at row 9, so one frozen row puts the lower pane at row 10, written
             // as TopRowBottomPane 9. The bottom left pane has the number 2 in the file; the other
             // cases show 3 for the top left and 0 for the bottom right.
             View(b, 0).panes = Panes{PaneState::Frozen, 0, 1, CellRef{1, 10}, Pane::BottomLeft};
         },
         {{"<TopRowVisible>8</TopRowVisible>\n",
           "<TopRowVisible>8</TopRowVisible>\n   <FreezePanes/>\n   <FrozenNoSplit/>\n   <SplitHorizontal>1</SplitHorizontal>"
           "\n   <TopRowBottomPane>9</TopRowBottomPane>\n   <ActivePane>2</ActivePane>\n"}}},
        {"a first selection",
         [](WorkbookViews& b) { View(b, 0).selections = {Selection{Pane::TopLeft, {2, 3}, 0, {{{2, 3}, {2, 3}}}}}; },
         {{"<TopRowVisible>8</TopRowVisible>\n",
           "<TopRowVisible>8</TopRowVisible>\n   <Panes>\n    <Pane>\n     <Number>3</Number>\n"
           "     <ActiveRow>2</ActiveRow>\n     <ActiveCol>1</ActiveCol>\n    </Pane>\n   </Panes>\n"}}},
        {"a second selection",
         [](WorkbookViews& b) { View(b, 1).selections.push_back(Selection{Pane::BottomRight, {}, 0, {CellRange{}}}); },
         {{"    </Pane>\n", "    </Pane>\n    <Pane>\n     <Number>0</Number>\n    </Pane>\n"}}},
        {"the selections dropped", [](WorkbookViews& b) { View(b, 1).selections.clear(); },
         {{"\n   <Panes>\n    <Pane>\n     <Number>3</Number>\n     <ActiveRow>39</ActiveRow>\n     <ActiveCol>5</ActiveCol>"
           "\n     <RangeSelection>R40C6:R41C7</RangeSelection>\n    </Pane>\n   </Panes>",
           ""}}},
    };
    // Each case starts again from kBook, so no case depends on the one before it.
    for (const auto& c : cases) EXPECT_EQ(Edited(kBook, c.change), Replaced(kBook, c.edits)) << c.label;
}

TEST(Edit, MissingViewElementsAreInsertedWhereTheFormatPutsThem) {
    // The byte order mark and the CRLF line ends must survive, and inserted lines must use CRLF
    // and the document's one-space indent as well. Neither sheet has options and the book has no
    // ExcelWorkbook, so the containers have to be created along with the values.
    const std::string book = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
                             "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                             " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
                             " <Styles/>\r\n"
                             " <Worksheet ss:Name=\"A\">\r\n"
                             "  <Table/>\r\n"
                             " </Worksheet>\r\n"
                             " <Worksheet ss:Name=\"B\"/>\r\n"
                             "</Workbook>\r\n";
    const std::string saved = Edited(book, [](WorkbookViews& b) {
        // Tabs count from 0 in the model as in the file, so 1 is written as 1, while row 2 below
        // becomes TopRowVisible 1.
        b.windows[0].activeTab = 1;
        View(b, 0).topLeft.row = 2;
        // Sheet B is a self-closing element. It has to be opened into a start and an end tag
        // before anything can go inside.
        View(b, 1).tabSelected = true;
    });
    EXPECT_EQ(saved, Replaced(book, {
                                        {" <Styles/>", " <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
                                                       "  <ActiveSheet>1</ActiveSheet>\r\n"
                                                       " </ExcelWorkbook>\r\n <Styles/>"},
                                        {"  <Table/>", "  <Table/>\r\n"
                                                       "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
                                                       "   <TopRowVisible>1</TopRowVisible>\r\n"
                                                       "  </WorksheetOptions>"},
                                        {" <Worksheet ss:Name=\"B\"/>",
                                         " <Worksheet ss:Name=\"B\">\r\n"
                                         "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
                                         "   <Selected/>\r\n"
                                         "  </WorksheetOptions>\r\n"
                                         " </Worksheet>"},
                                    }));
}

TEST(Edit, NewElementsFollowTheDocumentsPrefixAndLayout) {
    // No line breaks, the Excel namespace through a prefix, empty elements.
    const std::string book =
        "<ss:Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><ss:Worksheet ss:Name=\"A\"><ss:Table/></ss:Worksheet>"
        "<ss:Worksheet ss:Name=\"B\"><x:WorksheetOptions/></ss:Worksheet></ss:Workbook>";
    const std::string saved = Edited(book, [](WorkbookViews& b) {
        // Sheet A has no options element, so one is created after the table with the prefix x,
        // which the root already binds to the Excel namespace. Sheet B's empty one is opened
        // instead.
        View(b, 0).tabSelected = true;
        View(b, 1).zoom = View(b, 1).zoomNormal = 90;
        // Cell {2, 2} gives ActiveRow 1 and ActiveCol 1. The range covers just the active cell, so
        // no RangeSelection is written.
        View(b, 1).selections = {Selection{Pane::TopLeft, {2, 2}, 0, {{{2, 2}, {2, 2}}}}};
    });
    EXPECT_EQ(saved, Replaced(book, {{"<ss:Table/>", "<ss:Table/><x:WorksheetOptions><x:Selected/></x:WorksheetOptions>"},
                                     {"<x:WorksheetOptions/>",
                                      "<x:WorksheetOptions><x:Zoom>90</x:Zoom><x:Panes><x:Pane><x:Number>3</x:Number>"
                                      "<x:ActiveRow>1</x:ActiveRow><x:ActiveCol>1</x:ActiveCol></x:Pane></x:Panes>"
                                      "</x:WorksheetOptions>"}}));
}

TEST(Edit, ASelectionTheModelCannotExpressIsKeptWhenTheActiveCellMoves) {
    const std::string book = Replaced(kBook, {{"R40C6:R41C7", "R[-1]C:R[2]C"}});
    // A1 is the default active cell, so its two elements go. The relative range was not touched in
    // the model, and its text must stay as it stands.
    const std::string saved = Edited(book, [](WorkbookViews& b) { View(b, 1).selections[0].activeCell = {1, 1}; });
    EXPECT_EQ(saved, Replaced(book, {{"\n     <ActiveRow>39</ActiveRow>\n     <ActiveCol>5</ActiveCol>", ""}}));
}

TEST(Edit, ASecondSaveEditsTheSavedFile) {
    TempDir dir;
    const auto path = dir.Write("book.xls", kBook);
    SpreadsheetMlDocument doc(path);
    // Removing this element with its line break and indent takes 36 bytes out, so everything
    // behind it moves. The second save changes PageBreakZoom further down, which lands in the
    // right place only if the layout is read again. It also needs the stamp taken after the first
    // save, or the file would count as changed by someone else.
    View(doc.Views(), 0).topLeft = {};
    doc.Save();
    View(doc.Views(), 0).topLeft.column = 2;
    View(doc.Views(), 1).zoom = View(doc.Views(), 1).zoomPageBreak = 60;
    doc.Save();
    // Column 2 is written as LeftColumnVisible 1, in the place the removed TopRowVisible had.
    EXPECT_EQ(ReadFile(path), Replaced(kBook, {{"<TopRowVisible>8</TopRowVisible>", "<LeftColumnVisible>1</LeftColumnVisible>"},
                                               {"<PageBreakZoom>70<", "<PageBreakZoom>60<"}}));
    EXPECT_EQ(SpreadsheetMlDocument(path).Views(), doc.Views());
}

TEST(Edit, EveryCopyOfAnElementIsRemoved) {
    // The doubled element is put into the input itself. Removing one copy would leave the other in
    // the file, still marking the tab as selected.
    const std::string book = Replaced(kBook, {{"   <Selected/>\n", "   <Selected/>\n   <Selected/>\n"}});
    const std::string saved = Edited(book, [](WorkbookViews& b) { View(b, 1).tabSelected = false; });
    EXPECT_EQ(saved, Replaced(book, {{"\n   <Selected/>\n   <Selected/>", ""}}));
}

TEST(Edit, AValueInAnEmptyElementReplacesIt) {
    const std::string book = Replaced(kBook, {{"<Zoom>85</Zoom>", "<Zoom/>"}});
    const std::string saved = Edited(book, [](WorkbookViews& b) {
        // The mode changes too, so that the zoom set below is the normal one, held by the Zoom
        // element. The empty element must be replaced, not joined by a second Zoom.
        View(b, 1).mode = ViewMode::Normal;
        View(b, 1).zoom = View(b, 1).zoomNormal = 120;
    });
    EXPECT_EQ(saved, Replaced(book, {{"\n   <ShowPageBreakZoom/>", ""}, {"<Zoom/>", "<Zoom>120</Zoom>"}}));
}

}  // namespace
}  // namespace engine::spreadsheetml
