/*
 * Checks what opening a workbook puts into the model, by comparing it with values built by hand;
 * nothing is saved. The books are literals written to a temporary directory, or an Excel-written
 * one from the corpus. Scroll positions and active cells count from 0 in the file and from 1 in
 * the model, and a CellRef holds the column first, so file row 4 and column 2 are expected as {3,
 * 5}.
 */
#include <gtest/gtest.h>

#include "engine/model/stored_values.h"

#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "support.h"

namespace engine::spreadsheetml {
namespace {

using namespace model;
using testing::CorpusDir;
using testing::TempDir;

// The first sheet declares the Excel namespace as the default on its options, the third uses the x
// prefix for it; both spellings must be read. The second sheet has no options, and the third holds
// mostly values that are out of range or no numbers.
const char* const kEveryViewElement = R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:x="urn:schemas-microsoft-com:office:excel" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <ExcelWorkbook xmlns="urn:schemas-microsoft-com:office:excel">
  <WindowHeight>8835</WindowHeight>
  <ActiveSheet>2</ActiveSheet>
  <FirstVisibleSheet>1</FirstVisibleSheet>
 </ExcelWorkbook>
 <Worksheet ss:Name="One &amp; Two">
  <Table/>
  <WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel">
   <ShowPageBreakZoom/>
   <Zoom>85</Zoom>
   <PageBreakZoom>70</PageBreakZoom>
   <PageLayoutZoom>0</PageLayoutZoom>
   <Visible>SheetHidden</Visible>
   <TopRowVisible>4</TopRowVisible>
   <LeftColumnVisible>2</LeftColumnVisible>
   <FreezePanes/>
   <FrozenNoSplit/>
   <SplitHorizontal>3</SplitHorizontal>
   <TopRowBottomPane>7</TopRowBottomPane>
   <SplitVertical>1</SplitVertical>
   <LeftColumnRightPane>3</LeftColumnRightPane>
   <ActivePane>0</ActivePane>
   <Panes>
    <Pane><Number>3</Number></Pane>
    <Pane><Number>0</Number><ActiveRow>9</ActiveRow><ActiveCol>4</ActiveCol>
     <RangeSelection> R8C2:R12C6,R1:R2 </RangeSelection></Pane>
    <Pane><Number>2</Number><RangeSelection>R[1]C</RangeSelection></Pane>
   </Panes>
  </WorksheetOptions>
 </Worksheet>
 <Worksheet ss:Name="Two"><Table/></Worksheet>
 <Worksheet ss:Name="Three">
  <x:WorksheetOptions><x:Selected/><x:Visible>SheetVeryHidden</x:Visible>
   <x:TopRowVisible>99999999999999999999999</x:TopRowVisible><x:LeftColumnVisible>-3</x:LeftColumnVisible>
   <x:Zoom>junk</x:Zoom><x:SplitHorizontal>1500.5</x:SplitHorizontal><x:ActivePane>9</x:ActivePane>
  </x:WorksheetOptions>
 </Worksheet>
</Workbook>
)";

TEST(Reader, ReadsEveryViewElementIntoTheModel) {
    TempDir dir;
    SpreadsheetMlDocument doc(dir.Write("book.xls", kEveryViewElement));
    const WorkbookViews& book = doc.Views();
    // ActiveSheet 2 and FirstVisibleSheet 1, both counted from 0 in the file and in the model.
    EXPECT_EQ(book.windows, (std::vector<Window>{{2, 1}}));
    ASSERT_EQ(book.sheets.size(), 3u);

    SheetView first;
    first.mode = ViewMode::PageBreakPreview;
    // ShowPageBreakZoom makes the page break preview the current mode, so the current zoom is
    // PageBreakZoom's 70, while Zoom's 85 is kept as the normal view's.
    first.zoom = 70;
    first.zoomNormal = 85;
    first.zoomPageBreak = 70;
    first.zoomPageLayout = 0;
    first.topLeft = {3, 5};
    // SplitVertical 1 is one frozen column and SplitHorizontal 3 is three frozen rows. The lower
    // right pane starts at LeftColumnRightPane 3 and TopRowBottomPane 7, which gives {4, 8}.
    // ActivePane 0 is the bottom right pane.
    first.panes = Panes{PaneState::Frozen, 1, 3, CellRef{4, 8}, Pane::BottomRight};
    // Pane numbers 3, 0 and 2 are top left, bottom right and bottom left, in the file's order.
    // ActiveRow 9 and ActiveCol 4 give {5, 10}. RangeSelection already counts from 1: R8C2:R12C6
    // runs from {2, 8} to {6, 12}, and R1:R2, being whole rows, reaches to kMaxColumn.
    first.selections = {
        {Pane::TopLeft, {1, 1}, 0, {CellRange{}}},
        {Pane::BottomRight, {5, 10}, 0, {{{2, 8}, {6, 12}}, {{1, 1}, {kMaxColumn, 2}}}},
        {Pane::BottomLeft, {1, 1}, 0, {}},  // a relative reference: kept, never taken for A1
    };
    EXPECT_EQ(book.sheets[0].name, "One & Two");
    EXPECT_EQ(book.sheets[0].kind, SheetKind::Worksheet);
    EXPECT_EQ(book.sheets[0].visibility, Visibility::Hidden);
    EXPECT_EQ(book.sheets[0].views, (std::vector<std::optional<SheetView>>{first}));

    // No WorksheetOptions: Excel's defaults.
    EXPECT_EQ(book.sheets[1].visibility, Visibility::Visible);
    EXPECT_EQ(book.sheets[1].views, (std::vector<std::optional<SheetView>>{SheetView{}}));

    // Values out of range and junk are kept as out of range: read as Excel
    // reads them, and written anew by a tidy run.
    SheetView third;
    third.tabSelected = true;
    // The overflowing row and the negative column together give one marker value, not a cell with
    // one good half.
    third.topLeft = model::kCellOutsideSheet;
    third.zoom = third.zoomNormal = model::kZoomOutOfRange;
    // Without FreezePanes this is a plain split, whose size may have a fraction. ActivePane 9
    // names no pane and reads as the top left one.
    third.panes = Panes{PaneState::Split, 0, 1500.5, std::nullopt, Pane::TopLeft};
    EXPECT_EQ(book.sheets[2].visibility, Visibility::VeryHidden);
    EXPECT_EQ(book.sheets[2].views, (std::vector<std::optional<SheetView>>{third}));
    // Reading alone must not count as a change, however odd the values, or a mere open and save
    // would rewrite the file.
    EXPECT_FALSE(doc.Changed());
}

TEST(Reader, ReadsLatin1Names) {
    TempDir dir;
    SpreadsheetMlDocument doc(dir.Write(
        "book.xls", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:"
                    "spreadsheet\" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"Caf\xE9\"/>"
                    "</Workbook>"));
    // The Latin-1 byte E9 is U+00E9, which is C3 A9 in UTF-8, the encoding of names in the model.
    EXPECT_EQ(doc.Views().sheets.at(0).name, "Caf\xC3\xA9");
}

TEST(Reader, ReadsExcelsFrozenPanes) {
    SpreadsheetMlDocument doc(CorpusDir() / "sheetjs-freeze.xml");
    const WorkbookViews& book = doc.Views();
    ASSERT_EQ(book.sheets.size(), 4u);
    EXPECT_EQ(book.windows[0].activeTab, 3u);
    const char* names[] = {"B2", "B3", "A2", "B1"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(book.sheets[i].name, names[i]);
        EXPECT_EQ(book.sheets[i].views.at(0)->tabSelected, i == 3);
    }
    // Frozen at B3: one column, two rows; the bottom-right pane active.
    EXPECT_EQ(book.sheets[1].views[0]->panes, (Panes{PaneState::Frozen, 1, 2, CellRef{2, 3}, Pane::BottomRight}));
    // Frozen at A2: rows only; the scrolling column is the view's.
    EXPECT_EQ(book.sheets[2].views[0]->panes, (Panes{PaneState::Frozen, 0, 1, CellRef{1, 2}, Pane::BottomLeft}));
    EXPECT_EQ(book.sheets[2].views[0]->selections.size(), 2u);
}

TEST(Reader, APaneCellWithoutASplitInItsDirectionFollowsTheView) {
    // Frozen columns only, with a stray bottom pane row the writer never
    // touches: read, it would undo every scroll of the rows.
    testing::TempDir dir;
    const auto path = dir.Write("book.xml", std::string(R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">)"
        R"(<Worksheet ss:Name="S"><Table/><WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel">)"
        R"(<TopRowVisible>4</TopRowVisible><FreezePanes/><FrozenNoSplit/><SplitHorizontal>0</SplitHorizontal><TopRowBottomPane>1</TopRowBottomPane>)"
        R"(<SplitVertical>1</SplitVertical><LeftColumnRightPane>1</LeftColumnRightPane></WorksheetOptions></Worksheet></Workbook>)"));
    SpreadsheetMlDocument doc(path);
    // The column is LeftColumnRightPane 1, counted from 1. With no rows split off,
    // TopRowBottomPane is passed over and the row comes from TopRowVisible 4, hence 5.
    EXPECT_EQ(doc.Views().sheets[0].views[0]->panes->topLeft, (CellRef{2, 5}));
}

}  // namespace
}  // namespace engine::spreadsheetml
