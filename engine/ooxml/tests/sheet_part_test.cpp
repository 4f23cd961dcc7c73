// Each view edit against the exact text it must produce: only the view
// elements change, and within them only the attributes whose meaning changed.
#include "engine/ooxml/sheet_part.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/ooxml/error.h"
#include "engine/model/excel_window.h"
#include "engine/ooxml/views_model.h"

namespace engine::ooxml {
namespace {

using namespace engine::model;
using Change = std::function<void(model::SheetView&, SheetKind)>;

// Ends with a dimension element, so missing views must appear directly after it. The xr prefix is
// declared because some cases carry an xr:uid attribute. The encoding name in the first line is
// swapped for each form in ViewEdits, which relies on "UTF-8" being found there first.
const std::string kHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                          "\n"
                          R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:xr="http://schemas.microsoft.com/office/spreadsheetml/2014/revision">)"
                          R"(<dimension ref="A1:C3"/>)";
// Its first element, sheetFormatPr, is neither sheetPr nor dimension. In a document without
// sheetViews the reader therefore stops at it and takes its offset as the insertion point, which
// here is the end of kHead.
const std::string kTail = R"(<sheetFormatPr defaultRowHeight="15"/><sheetData><row r="1"/></sheetData></worksheet>)";

// The first window's view read into the model, changed there and written back.
std::string Edited(const std::string& doc, SheetKind kind, const Change& change) {
    // The part name is only a label in these tests, since nothing is opened by it.
    SheetPart part = ReadSheetPart(doc, "xl/worksheets/sheet1.xml", kind);
    const ooxml::SheetView* found = part.View(0);
    // With no view for window 0, the change starts from the model's default view, just as if an
    // empty one had been read.
    const model::SheetView before = found ? ReadSheetView(*found) : model::SheetView{};
    model::SheetView after = before;
    change(after, kind);
    // EnsureView is called only for a real difference. A change that leaves the model equal adds
    // no view to the part, and the "untouched" case depends on that.
    if (after != before) WriteSheetView(before, after, part.EnsureView(0));
    const auto edit = SheetPartEdit(part);
    // No edit means the input comes back as it is, so the same comparison also covers cases where
    // nothing may be written.
    if (!edit) return doc;
    // The edit replaces only the first oldPrefixLength bytes. Everything after them is taken from
    // the original document, in the way a caller has to join the two.
    return edit->newPrefix + doc.substr(edit->oldPrefixLength);
}

// The mode is set before the zoom because switching modes takes up the zoom remembered for the new
// mode, and SetZoom also records its value for the mode then in force. In the page layout case,
// setting 100 first would overwrite the remembered 75, which the expected text keeps as
// zoomScalePageLayoutView.
void Tidy(model::SheetView& v, SheetKind kind) {
    SetScrollRow(v, 1);
    SetScrollColumn(v, 1);
    SelectA1(v);
    SetMode(v, ViewMode::Normal);
    SetZoom(v, 100, kind);
}

// Both texts are fragments for the same place in the same document, so a case shows only what
// differs.
struct Case {
    const char* what;
    std::string views;     // between kHead and kTail
    Change change;
    std::string expected;  // the views afterwards
};

// Runs 18 cases in 6 encoding forms, 108 comparisons of whole documents. Comparing everything, and
// not just the views, also catches an edit that shifts or damages the text around them.
TEST(SheetPart, ViewEdits) {
    // In a frozen pane, scrolling to 1 means the first cell that is not frozen. With xSplit 2 and
    // ySplit 3 that is column 2 + 1 and row 3 + 1, so C4. When the view's own top-left cell is A5
    // and ySplit is 2, the rows above row 5 are out of reach, and the pane goes to row 5 + 2, so
    // A7. In panes that are merely split, the pane's topLeftCell stays and the view's own is
    // reset.
    const Case cases[] = {
        {"no pane: scroll and A1",
         R"(<sheetViews><sheetView tabSelected="1" topLeftCell="C10" workbookViewId="0"><selection activeCell="D12" activeCellId="1" sqref="B2 D12:E14"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"><selection activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"},
        {"frozen rows and columns: the scrollable pane goes to the first unfrozen cell",
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2" ySplit="3" topLeftCell="F20" activePane="bottomRight" state="frozen"/><selection pane="topRight" activeCell="C1" sqref="C1"/><selection pane="bottomLeft" activeCell="A4" sqref="A4"/><selection pane="bottomRight" activeCell="G22" sqref="G22"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2" ySplit="3" topLeftCell="C4" activePane="bottomRight" state="frozen"/><selection pane="topRight" activeCell="C1" sqref="C1"/><selection pane="bottomLeft" activeCell="A4" sqref="A4"/><selection pane="bottomRight" activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"},
        {"frozen rows counted from the view's top-left cell, which stays",
         R"(<sheetViews><sheetView topLeftCell="A5" workbookViewId="0"><pane ySplit="2" topLeftCell="A30" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" activeCell="B31" sqref="B31"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView topLeftCell="A5" workbookViewId="0"><pane ySplit="2" topLeftCell="A7" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"},
        {"frozen columns only: rows scroll in both panes",
         R"(<sheetViews><sheetView topLeftCell="A9" workbookViewId="0"><pane xSplit="1" topLeftCell="D9" activePane="topRight" state="frozen"/><selection pane="topRight" activeCell="D9" sqref="D9"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="1" topLeftCell="B1" activePane="topRight" state="frozen"/><selection pane="topRight" activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"},
        {"frozen pane without its active selection (openpyxl): one is added",
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2" ySplit="4" topLeftCell="C5" activePane="bottomRight" state="frozen"/><selection pane="topRight"/><selection pane="bottomLeft"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2" ySplit="4" topLeftCell="C5" activePane="bottomRight" state="frozen"/><selection pane="topRight"/><selection pane="bottomLeft"/><selection pane="bottomRight" activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"},
        {"split panes: the upper-left pane scrolls; its missing selection already means A1",
         R"(<sheetViews><sheetView topLeftCell="B3" workbookViewId="0"><pane xSplit="6150" ySplit="1200" topLeftCell="G40"/><selection pane="topRight" activeCell="G1" sqref="G1"/><selection pane="bottomRight" activeCell="H45" sqref="H45"/>
<pivotSelection pane="bottomRight"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="6150" ySplit="1200" topLeftCell="G40"/><selection pane="topRight" activeCell="G1" sqref="G1"/><selection pane="bottomRight" activeCell="H45" sqref="H45"/>
<pivotSelection pane="bottomRight"/></sheetView></sheetViews>)"},
        {"split panes with the bottom-right pane active: its selection",
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2565" ySplit="900" topLeftCell="M41" activePane="bottomRight"/><selection pane="topRight" activeCell="M1" sqref="M1"/><selection pane="bottomRight" activeCell="P60" activeCellId="0" sqref="P60"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2565" ySplit="900" topLeftCell="M41" activePane="bottomRight"/><selection pane="topRight" activeCell="M1" sqref="M1"/><selection pane="bottomRight" activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"},
        {"a split that is no number (NaN, INF) counts as none, and stays as written",
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2" ySplit="NaN" topLeftCell="C5" activePane="topRight" state="frozen"/><selection pane="topRight" activeCell="D7" sqref="D7"/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2" ySplit="NaN" topLeftCell="C1" activePane="topRight" state="frozen"/><selection pane="topRight" activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"},
        {"page layout at 75 back to normal: the remembered zooms",
         R"(<sheetViews><sheetView showGridLines="0" view="pageLayout" zoomScale="75" zoomScalePageLayoutView="75" workbookViewId="0" xr:uid="{1}"/></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView showGridLines="0" zoomScalePageLayoutView="75" workbookViewId="0" xr:uid="{1}"/></sheetViews>)"},
        {"normal at 150 to page-break preview: 150 remembered, preview's default 60",
         R"(<sheetViews><sheetView zoomScale="150" workbookViewId="0"/></sheetViews>)",
         [](model::SheetView& v, SheetKind kind) { SetMode(v, ViewMode::PageBreakPreview); },
         R"(<sheetViews><sheetView view="pageBreakPreview" zoomScale="60" zoomScaleNormal="150" workbookViewId="0"/></sheetViews>)"},
        {"zoom set in page-break preview is remembered for it",
         R"(<sheetViews><sheetView view="pageBreakPreview" zoomScaleNormal="100" workbookViewId="0"/></sheetViews>)",
         [](model::SheetView& v, SheetKind kind) { SetZoom(v, 85, kind); },
         R"(<sheetViews><sheetView view="pageBreakPreview" zoomScale="85" zoomScaleNormal="100" zoomScaleSheetLayoutView="85" workbookViewId="0"/></sheetViews>)"},
        {"switching to a view with a remembered zoom takes it up",
         R"(<sheetViews><sheetView zoomScale="90" zoomScaleNormal="90" zoomScalePageLayoutView="120" workbookViewId="0"/></sheetViews>)",
         [](model::SheetView& v, SheetKind kind) { SetMode(v, ViewMode::PageLayout); },
         R"(<sheetViews><sheetView view="pageLayout" zoomScale="120" zoomScaleNormal="90" zoomScalePageLayoutView="120" workbookViewId="0"/></sheetViews>)"},
        {"only the first window's view changes; extLst and unknown attributes stay",
         "<sheetViews>\n  <sheetView tabSelected=\"1\" workbookViewId=\"1\" zoomScale=\"50\"/>\n  <sheetView zoomScale=\"50\" foo=\"bar\" workbookViewId=\"0\">\n    <selection activeCell=\"A1\" sqref=\"A1\"/>\n    <extLst><ext uri=\"{x}\"/></extLst>\n  </sheetView>\n</sheetViews>",
         Tidy,
         "<sheetViews>\n  <sheetView tabSelected=\"1\" workbookViewId=\"1\" zoomScale=\"50\"/>\n  <sheetView foo=\"bar\" workbookViewId=\"0\">\n    <selection activeCell=\"A1\" sqref=\"A1\"/>\n    <extLst><ext uri=\"{x}\"/></extLst>\n  </sheetView>\n</sheetViews>"},
        {"a tidy view stays byte for byte",
         R"(<sheetViews><sheetView tabSelected="true" zoomScale="100" workbookViewId="0"><selection/></sheetView></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView tabSelected="true" zoomScale="100" workbookViewId="0"><selection/></sheetView></sheetViews>)"},
        {"missing sheetViews inserted after dimension when a value is not the default",
         "",
         [](model::SheetView& v, SheetKind kind) { Tidy(v, kind); SetZoom(v, 150, kind); },
         R"(<sheetViews><sheetView zoomScale="150" zoomScaleNormal="150" workbookViewId="0"/></sheetViews>)"},
        {"missing sheetViews and nothing to write: untouched",
         "",
         Tidy,
         ""},
        {"characters beyond ASCII and beyond 16 bits in an edited tag stay as they were",
         R"(<sheetViews><sheetView zoomScale="150" workbookViewId="0" xr:uid="{é—𝄞}"/></sheetViews>)",
         Tidy,
         R"(<sheetViews><sheetView workbookViewId="0" xr:uid="{é—𝄞}"/></sheetViews>)"},
        {"a view for the first window added to existing sheetViews",
         R"(<sheetViews><sheetView workbookViewId="1"/></sheetViews>)",
         [](model::SheetView& v, SheetKind kind) { SetTabSelected(v, true); },
         R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/><sheetView workbookViewId="1"/></sheetViews>)"},
    };
    // The same in every encoding a part may have: the edit is written in the
    // part's own, and the rest of the part's bytes stay as they were.
    const struct {
        // Selects the conversion done by FromUtf8 and names the form in a failure message.
        PartEncoding encoding;
        // Raw bytes already in the target encoding, to be put in front after the conversion.
        std::string bom;
        const char* declared;
    } forms[] = {
        {PartEncoding::Bytes, "", "UTF-8"},           {PartEncoding::Bytes, "\xEF\xBB\xBF", "UTF-8"},
        {PartEncoding::Utf16LE, "\xFF\xFE", "UTF-16"}, {PartEncoding::Utf16BE, "\xFE\xFF", "UTF-16"},
        {PartEncoding::Utf16LE, "", "UTF-16"},        {PartEncoding::Utf16BE, "", "UTF-16LE"},
    };
    // The forms cover single-byte text and both UTF-16 byte orders, each with and without a byte
    // order mark, so the encoding has to be recognised in either situation.
    for (const auto& form : forms) {
        // Builds a full document around a views fragment. Input and expected output both come from
        // here, so they can differ only in that fragment.
        const auto in = [&](const std::string& views) {
            std::string head = kHead;
            head.replace(head.find("UTF-8"), 5, form.encoding == PartEncoding::Utf16BE && form.bom.empty() ? "UTF-16BE" : form.declared);
            // The mark stays outside FromUtf8, because converting it as if it were text would
            // change its bytes.
            return form.bom + FromUtf8(head + views + kTail, form.encoding);
        };
        // EXPECT_EQ does not end the test, so one run reports each failing pair of case and form.
        for (const Case& c : cases)
            EXPECT_EQ(Edited(in(c.views), SheetKind::Worksheet, c.change), in(c.expected))
                << c.what << " in " << NameOf(form.encoding) << (form.bom.empty() ? "" : " with its byte order mark");
    }
}

// xsd:double allows "NaN" and "INF", which are no split: read as none, so
// that a view read twice compares equal (a NaN would make every save a change).
TEST(SheetPart, SplitsThatAreNoNumberReadAsNone) {
    // The spellings differ in case and sign, so the check has to reject the parsed value or the
    // text in general and not one exact word.
    for (const char* text : {"NaN", "nan", "INF", "-INF"}) {
        SCOPED_TRACE(text);
        // The other split is a plain 2, which shows that a bad value drops only its own direction
        // and not the whole pane.
        const std::string doc = kHead + R"(<sheetViews><sheetView workbookViewId="0"><pane xSplit="2" ySplit=")" + text +
                                R"(" topLeftCell="C5" state="frozen"/></sheetView></sheetViews>)" + kTail;
        // Kept in a variable because View returns a pointer into the part's own views, which would
        // dangle if the part were a temporary.
        const SheetPart part = ReadSheetPart(doc, "xl/worksheets/sheet1.xml", SheetKind::Worksheet);
        const model::SheetView view = ReadSheetView(*part.View(0));
        // Two separate reads are compared because a NaN is unequal even to itself: had it been
        // stored, this would fail although the input is the same.
        EXPECT_TRUE(view == ReadSheetView(*part.View(0)));
        // Has to be an ASSERT, since the lines below go through panes and must not run when it is
        // absent.
        ASSERT_TRUE(view.panes);
        EXPECT_EQ(view.panes->xSplit, 2);
        // Zero stands for no split in this direction.
        EXPECT_EQ(view.panes->ySplit, 0);
    }
}

// Each document puts the main namespace somewhere else: as the default on the root, under a
// prefix, or as the default below a root from another namespace. The inserted elements must follow
// the document's own way of writing it.
TEST(SheetPart, InsertsMissingViewsInTheDocumentsOwnPrefix) {
    // Uses the strict form of the namespace, which must count as a main one too. The views belong
    // between sheetPr and sheetData.
    const std::string strict = R"(<worksheet xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"><sheetPr codeName="S"/><sheetData/></worksheet>)";
    EXPECT_EQ(Edited(strict, SheetKind::Worksheet, [](model::SheetView& v, SheetKind kind) { SetTabSelected(v, true); }),
              R"(<worksheet xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"><sheetPr codeName="S"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews><sheetData/></worksheet>)");

    // There is neither sheetPr nor dimension, so the first child, x:cols, already marks the
    // insertion point, directly after the root's start tag. Its prefix x is the one the new
    // elements take.
    const std::string prefixed = R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:cols><x:col min="1" max="1"/></x:cols><x:sheetData/></x:worksheet>)";
    EXPECT_EQ(Edited(prefixed, SheetKind::Worksheet, [](model::SheetView& v, SheetKind kind) { SetMode(v, ViewMode::PageLayout); }),
              R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetViews><x:sheetView view="pageLayout" workbookViewId="0"/></x:sheetViews><x:cols><x:col min="1" max="1"/></x:cols><x:sheetData/></x:worksheet>)");

    // An Excel 4 macro sheet: the root is in Microsoft's namespace, the
    // children in the main one.
    const std::string macro = R"(<xm:macrosheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"><dimension ref="A1"/><sheetData/></xm:macrosheet>)";
    // The prefix must come from the first child here. Taking xm from the root would put the views
    // in the wrong namespace. The unprefixed dimension gives an empty prefix, and the root's
    // default declaration makes that valid for a sibling as well.
    EXPECT_EQ(Edited(macro, SheetKind::Macrosheet, [](model::SheetView& v, SheetKind kind) { SetTabSelected(v, true); }),
              R"(<xm:macrosheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"><dimension ref="A1"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews><sheetData/></xm:macrosheet>)");
}

// Covers the branch of SheetPartEdit that replaces the root tag, with and without a prefix.
TEST(SheetPart, ViewsGoIntoAnEmptyRootElement) {
    // A dialog sheet may hold nothing at all; the views must end up inside it.
    const auto select = [](model::SheetView& v, SheetKind) { SetTabSelected(v, true); };
    // The blank before "/>" disappears when the tag is opened, as the expected text shows.
    EXPECT_EQ(Edited(R"(<dialogsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" />)",
                     SheetKind::Dialogsheet, select),
              R"(<dialogsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews></dialogsheet>)");
    // Without children, the prefix can only come from the root, and the end tag has to repeat the
    // root's name with it. The XML declaration takes up 21 characters, so this also shows that the
    // replacement starts at the root's offset and not at the start of the text.
    EXPECT_EQ(Edited(R"(<?xml version="1.0"?><x:dialogsheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)",
                     SheetKind::Dialogsheet, select),
              R"(<?xml version="1.0"?><x:dialogsheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetViews><x:sheetView tabSelected="1" workbookViewId="0"/></x:sheetViews></x:dialogsheet>)");
}

// All three roots have an accepted local name, so they pass IsSheetRoot and are turned down only
// by SawMainElement once reading is over. In the third, the child is in the main namespace, but
// the root's default declaration names another one, so a view placed beside that child would not
// share its namespace.
TEST(SheetPart, APartWithoutAnyMainElementIsNoSheet) {
    // Views inserted here would take the foreign default namespace: saved,
    // yet never read back, and added again by every save.
    for (const char* doc : {
             R"(<worksheet xmlns="http://example.com/other"><dimension ref="A1"/><sheetData/></worksheet>)",
             R"(<xm:macrosheet xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"/>)",
             // The child declares the main namespace for itself only.
             R"(<worksheet xmlns="http://example.com/other"><sheetData xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/></worksheet>)",
         }) {
        try {
            ReadSheetPart(doc, "xl/worksheets/sheet1.xml", SheetKind::Worksheet);
            // Reached only if nothing was thrown; it records the failure, and the loop goes on
            // with the next document.
            ADD_FAILURE() << doc;
        } catch (const Error& e) {
            // ReadSheetPart raises the same exception type for other reasons too, such as empty
            // input. Checking the message shows that the part was refused for not being a sheet.
            EXPECT_NE(std::string(e.what()).find("シートの XML ではありません"), std::string::npos) << e.what();
        }
    }
    // The root alone in the main namespace is a sheet.
    EXPECT_NO_THROW(ReadSheetPart(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)",
                                  "xl/worksheets/sheet1.xml", SheetKind::Worksheet));
}

// A chart sheet has its own, shorter attribute order, and its zoom is not remembered per view
// mode.
TEST(SheetPart, ChartSheetViewHasOnlyZoomAndTabSelection) {
    const std::string chart = R"(<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetPr/><sheetViews><sheetView zoomScale="160" workbookViewId="0" zoomToFit="1"/></sheetViews><drawing r:id="rId1" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"/></chartsheet>)";
    EXPECT_EQ(Edited(chart, SheetKind::Chartsheet,
                     [](model::SheetView& v, SheetKind kind) {
                         // The new attribute is expected in front of workbookViewId, where
                         // kChartsheetViewOrder puts it.
                         SetTabSelected(v, true);
                         // Going from 160 to 100 removes zoomScale, because 100 is the default,
                         // and no zoomScaleNormal may appear in its place. zoomToFit is not part
                         // of the change and stays.
                         SetZoom(v, 100, kind);
                     }),
              R"(<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetPr/><sheetViews><sheetView tabSelected="1" workbookViewId="0" zoomToFit="1"/></sheetViews><drawing r:id="rId1" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"/></chartsheet>)");
}

// The first document is over 1048576 bytes long and ends in text that is not XML. Reading it to
// the end would raise an error, so getting a result at all shows that the reader stopped in time.
TEST(SheetPart, ReadsOnlyAsFarAsTheViews) {
    // What follows the views is never parsed: a part cut off (or damaged)
    // after them still reads, and the reading stops early.
    const std::string doc = kHead + R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetData><row r="1"><c r="A1"><v>1</v></c>)" +
                            std::string(1 << 20, ' ') + "<<<not xml";
    // Counts the bytes handed out, which is what shows how far the reading went.
    std::size_t delivered = 0;
    const SheetPart part = ReadSheetPart(
        [&](char* buffer, std::size_t size) {
            // Serves as much as is asked for, so the total depends only on the chunk sizes
            // ReadPartText chooses: 1024 bytes first, then doubling up to 65536.
            const std::size_t n = std::min(size, doc.size() - delivered);
            std::copy_n(doc.data() + delivered, n, buffer);
            delivered += n;
            return n;
        },
        "s", SheetKind::Worksheet);
    EXPECT_EQ(part.views.size(), 1u);
    // A loose bound, so the chunk sizes can change somewhat without breaking the test. It is still
    // far below the length of the document.
    EXPECT_LT(delivered, std::size_t{200000});

    // Here the start tag of sheetData is what ends the reading, before the broken text behind it
    // is reached.
    const std::string noViews = kHead + R"(<sheetData>)" + "<<<not xml";
    EXPECT_FALSE(ReadSheetPart(noViews, "s", SheetKind::Worksheet).hasSheetViews);

    // For these four inputs only the exception type is checked, whichever step raises it.
    EXPECT_THROW(ReadSheetPart(R"(<!DOCTYPE worksheet [<!ENTITY a "aaaa">]><worksheet/>)", "s", SheetKind::Worksheet), Error);
    EXPECT_THROW(ReadSheetPart(R"(<worksheet><sheetViews><sheetView></sheetViews>)", "s", SheetKind::Worksheet), Error);
    // Well-formed, but the root's name is not one of a sheet, so StartElement throws at the first
    // tag.
    EXPECT_THROW(ReadSheetPart(R"(<document/>)", "s", SheetKind::Worksheet), Error);
    // The first read returns 0 bytes, so the scanner gets a single empty, final chunk.
    EXPECT_THROW(ReadSheetPart("", "s", SheetKind::Worksheet), Error);
}

// Covers the sources a position can come from: the defaults, the view's top-left cell, the pane's
// own, or one computed from the split.
TEST(SheetPart, ScrollPositionReadsAsExcelReportsIt) {
    const struct {
        std::string views;
        int row, column;
    } cases[] = {
        {"", 1, 1},
        {R"(<sheetViews><sheetView topLeftCell="C10" workbookViewId="0"/></sheetViews>)", 10, 3},
        {R"(<sheetViews><sheetView topLeftCell="A5" workbookViewId="0"><pane ySplit="2" topLeftCell="A30" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>)", 30, 1},
        {R"(<sheetViews><sheetView topLeftCell="B5" workbookViewId="0"><pane xSplit="1" ySplit="2" activePane="bottomRight" state="frozenSplit"/></sheetView></sheetViews>)", 7, 3},
        {R"(<sheetViews><sheetView topLeftCell="B3" workbookViewId="0"><pane xSplit="6150" ySplit="1200" topLeftCell="G40"/></sheetView></sheetViews>)", 3, 2},
    };
    // Where the pane gives its own cell, that counts: A30 gives row 30. Where a frozen pane gives
    // none, the position follows from the view's cell B5 and the splits: row 5 + 2 = 7 and column
    // 2 + 1 = 3. With split panes that are not frozen, the upper-left pane is reported, so B3
    // gives 3 and 2 and the pane's G40 plays no part.
    for (const auto& c : cases) {
        const SheetPart part = ReadSheetPart(kHead + c.views + kTail, "s", SheetKind::Worksheet);
        // A document without views has no view for window 0, and the default view must then report
        // row 1 and column 1.
        const model::SheetView v = part.View(0) ? ReadSheetView(*part.View(0)) : model::SheetView{};
        // The fragment is printed on failure, since the cases have no names.
        EXPECT_EQ(ScrollRow(v), c.row) << c.views;
        EXPECT_EQ(ScrollColumn(v), c.column) << c.views;
    }
    // Each coordinate changes alone.
    EXPECT_EQ(Edited(kHead + R"(<sheetViews><sheetView topLeftCell="C10" workbookViewId="0"/></sheetViews>)" + kTail,
                     SheetKind::Worksheet, [](model::SheetView& v, SheetKind) { SetScrollRow(v, 1); }),
              kHead + R"(<sheetViews><sheetView topLeftCell="C1" workbookViewId="0"/></sheetViews>)" + kTail);
}

}  // namespace
}  // namespace engine::ooxml
