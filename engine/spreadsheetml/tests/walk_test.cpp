// Stepping over the tables: whatever a table holds, the layout is the one
// the parser reads, a table the walk cannot vouch for is parsed instead,
// a malformed one is refused with the parser's message, and a written table
// that is not the one read is caught before the file is replaced.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/spreadsheetml/element_walker.h"
#include "engine/spreadsheetml/error.h"
#include "engine/spreadsheetml/layout_reader.h"
#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "engine/spreadsheetml/splice_writer.h"
#include "platform/error.h"
#include "support.h"

namespace engine::spreadsheetml {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

// Only the start tag, so each use adds its own children and end tag. The last test also counts on
// its exact length to find the zoom value behind it.
const std::string kOptions = "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">";

// Two sheets; the first table holds `content`, and after it the sheet's own
// options: zoom 150, the cursor on C7.
std::string Book(const std::string& content) {
    // The first Table carries an attribute and the second has none, so a search for "<Table><Row>"
    // can only hit the second sheet. Both sheets are zoomed and the second is active, which gives
    // a tidy save something to change in each options element and in ExcelWorkbook.
    return "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
           " xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           " <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\"><ActiveSheet>1</ActiveSheet></ExcelWorkbook>\n"
           " <Worksheet ss:Name=\"S\">\n  <Table ss:ExpandedColumnCount=\"3\">" +
           content + "</Table>\n  " + kOptions +
           "<Zoom>150</Zoom><Panes><Pane><Number>3</Number><ActiveRow>6</ActiveRow><ActiveCol>2</ActiveCol></Pane>"
           "</Panes></WorksheetOptions>\n </Worksheet>\n"
           " <Worksheet ss:Name=\"T\"><Table><Row><Cell><Data ss:Type=\"Number\">12.5</Data></Cell></Row></Table>" +
           kOptions + "<Zoom>150</Zoom></WorksheetOptions></Worksheet>\n</Workbook>\n";
}

// Takes the layout by value, so the caller's copy keeps its tables. With them dropped, a walked
// layout can be compared with a parsed one, which must agree on everything else.
WorkbookLayout WithoutTables(WorkbookLayout layout) {
    layout.tables.reset();
    return layout;
}

// The walk fed in chunks of `chunk` bytes, so that tokens are cut anywhere.
WorkbookLayout WalkInChunks(const fs::path& file, std::size_t chunk) {
    // The whole file is held in memory first; the chunks are only how the scanner gets to see it.
    const std::string bytes = ReadFile(file);
    LayoutScanner scanner(Tables::Walk);
    // The end is tested after feeding, so the last bytes go in together with the flag and no empty
    // feed follows: 14 bytes in chunks of 7 make two feeds, the second one last. An empty file
    // still gets one feed. `chunk` must not be 0, or `at` would never advance.
    for (std::size_t at = 0;; at += chunk) {
        const std::size_t n = std::min(chunk, bytes.size() - at);
        const bool last = at + n == bytes.size();
        scanner.Feed(bytes.data() + at, n, last);
        if (last) break;
    }
    return scanner.Finish(file);
}

// Each content is read by the normal route, by the parser alone and, where the walk copes, by the
// walk in chunks; all must agree. Then the document is opened, tidied and saved, so that a wrong
// offset would also show in the written file.
TEST(Walk, WhatATableHoldsNeverMovesTheSheetsOptions) {
    const struct {
        const char* label;
        std::string content;
        bool walked;  // false: the walk leaves it to the parser
    } cases[] = {
        {"a comment holding options and an end tag",
         "<Row><Cell><Data ss:Type=\"String\">a</Data><!-- " + kOptions +
             "<Zoom>10</Zoom></WorksheetOptions></Table> - --></Cell></Row>",
         true},
        {"CDATA holding options", "<Row><Cell><Data ss:Type=\"String\"><![CDATA[</Data></Cell></Row></Table>" + kOptions +
                                      "<Zoom>10</Zoom></WorksheetOptions>]]]]></Data></Cell></Row>",
         true},
        {"options inside a cell", "<Row><Cell>" + kOptions + "<Zoom>10</Zoom></WorksheetOptions></Cell></Row>", true},
        {"rich text: nested elements of another namespace",
         "<Row><Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><B>bold <Font "
         "html:Color=\"#FF0000\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">red</Font></B></ss:Data></Cell></Row>",
         true},
        {"attributes holding '>', quotes and escaped markup",
         "<Row ss:AutoFitHeight='0' ><Cell ss:Formula=\"=IF(RC[1]>2,&quot;&lt;/Table&gt;&quot;,'x')\" ss:HRef='a>b\"c'"
         "\n ss:StyleID = \"s1\"><Data ss:Type=\"Number\">1</Data></Cell ></Row\t>",
         true},
        {"an instruction holding an end tag", "<?app </Table> ?><Row/>", true},
        {"references, blanks and Japanese text",
         "\r\n <Row><Cell><Data ss:Type=\"String\">&lt;WorksheetOptions&gt; &#7;&#x41;&amp;&apos; 売上 ]] &gt; 𠀋</Data>"
         "</Cell></Row>\n",
         true},
        {"columns and empty rows", "<Column ss:Width=\"80\"/><Row ss:Index=\"3\"/><Row></Row>", true},
        {"nothing", "", true},
        {"a name beyond ASCII", "<Row><データ/></Row>", false},
        {"a reference of 13 digits", "<Row><Cell><Data ss:Type=\"String\">&#0000000000065;</Data></Cell></Row>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path file = dir.Write("book.xls", Book(c.content));
        const WorkbookLayout read = ReadLayout(file);
        // Whether tables are present tells which route was taken: a layout that came from the
        // parser has none.
        EXPECT_EQ(read.tables.has_value(), c.walked);
        const WorkbookLayout parsed = ParseLayout(file);
        EXPECT_TRUE(WithoutTables(read) == parsed);
        if (c.walked) {
            // An assertion that stops the test, since the comparisons below make sense only with
            // both sheets' tables recorded.
            ASSERT_EQ(read.tables->size(), 2u);
            // Chunks of 1 byte cut inside every tag, "]]>" and multi-byte character, 7 cuts at
            // shifting places, and 4096 takes each of these books in one feed.
            for (std::size_t chunk : {1u, 7u, 4096u}) EXPECT_TRUE(WalkInChunks(file, chunk) == read) << chunk;
        }

        SpreadsheetMlDocument doc(file);
        const model::SheetView& view = *doc.Views().sheets.at(0).views.at(0);
        // The decoy options inside the table say 10, so 150 shows that the sheet's own element was
        // used.
        EXPECT_EQ(view.zoom, 150);
        // ActiveRow 6 and ActiveCol 2 count from 0, while CellRef holds column then row counted
        // from 1: column 3, row 7, which is C7.
        EXPECT_EQ(view.selections.at(0).activeCell, (model::CellRef{3, 7}));
        // Must come before Save, which replaces the file the cells are later compared against.
        const fs::path before = dir.Write("before.xls", ReadFile(file));
        testing::Tidy(doc.Views());
        doc.Save();
        // Opened anew from disk, so this checks the bytes written and not the model that was just
        // changed.
        EXPECT_EQ(SpreadsheetMlDocument(file).Views().sheets.at(0).views.at(0)->zoom, 100);
        testing::PythonCheckSameCells(before, file, true);
    }
}

TEST(Walk, MalformedTablesAreRefusedWithTheParsersMessage) {
    // Some of these are well formed until namespaces are considered: the unbound prefix, the
    // prefix bound to an empty name, and ss and s2 bound to the same namespace, which makes Index
    // appear twice.
    const struct {
        const char* label;
        std::string content;
    } cases[] = {
        {"bytes that are no UTF-8", "<Row><Cell><Data ss:Type=\"String\">\xFF</Data></Cell></Row>"},
        {"an encoded surrogate", "<Row><Cell><Data ss:Type=\"String\">\xED\xA0\x80</Data></Cell></Row>"},
        {"a control character", "<Row><Cell><Data ss:Type=\"String\">\x01</Data></Cell></Row>"},
        {"an undefined entity", "<Row><Cell><Data ss:Type=\"String\">&nbsp;</Data></Cell></Row>"},
        {"an unbound prefix", "<foo:Row/>"},
        {"a prefix undeclared", "<Row xmlns:p=\"\"/>"},
        {"an attribute twice", "<Row ss:Index=\"1\" ss:Index=\"2\"/>"},
        {"one attribute through two prefixes", "<Row ss:Index=\"1\" xmlns:s2=\"urn:schemas-microsoft-com:office:spreadsheet\" s2:Index=\"2\"/>"},
        {"attributes without a blank between", "<Row ss:Index=\"1\"ss:StyleID=\"s\"/>"},
        {"'<' in an attribute", "<Row ss:StyleID=\"a<b\"/>"},
        {"tags crossed", "<Row><Cell></Row></Cell>"},
        {"an element left open", "<Row>"},
        {"an end tag too many", "</Row>"},
        {"']]>' in text", "<Row>]]></Row>"},
        {"'--' in a comment", "<!-- a -- b -->"},
        {"a comment never closed", "<!-- "},
        {"CDATA never closed", "<Row><![CDATA[ "},
        {"a DTD inside", "<!DOCTYPE x>"},
        {"a declaration inside", "<?xml version=\"1.0\"?>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string book = Book(c.content);
        const fs::path file = dir.Write("book.xls", book);
        // The walk by itself must refuse the table too; its message is left open here, as the user
        // sees the one checked below.
        EXPECT_THROW(WalkLayout(file), platform::Error);
        // A try block instead of EXPECT_THROW, because the message is inspected. ADD_FAILURE
        // records a failure without throwing, so the handler does not swallow it.
        try {
            SpreadsheetMlDocument doc(file);
            ADD_FAILURE() << "opened";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("ファイルが壊れています（XML の形式が正しくありません"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ReadFile(file), book);
    }
}

TEST(Walk, AWrittenTableThatIsNotTheOneReadIsCaught) {
    const std::string book =
        Book("<Row><Cell><Data ss:Type=\"Number\">7</Data></Cell></Row><Row><Cell><Data ss:Type=\"String\">x</Data></Cell></Row>");
    TempDir dir;
    const fs::path file = dir.Write("book.xls", book);
    const WorkbookLayout layout = ReadLayout(file);
    ASSERT_TRUE(layout.tables);
    ASSERT_EQ(layout.tables->size(), 2u);
    // Works on a copy of the book and changes the first match only. `from` must occur in it:
    // otherwise find gives npos and replace throws std::out_of_range.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = book;
        return s.replace(s.find(from), from.size(), to);
    };
    // The moved table has the same cells and merely starts one byte later, so position counts as
    // well as content.
    const struct {
        const char* label;
        std::string written;
        bool caught;
    } cases[] = {
        {"as read", book, false},
        {"a cell's value changed", replaced(">7<", ">8<"), true},
        {"the second sheet's cell changed", replaced(">12.5<", ">12.6<"), true},
        {"a table moved", replaced("<Worksheet ss:Name=\"S\">", "<Worksheet ss:Name=\"S\"> "), true},
        {"a row added", replaced("</Row></Table>", "</Row><Row/></Table>"), true},
        {"a table emptied", replaced("<Table><Row><Cell><Data ss:Type=\"Number\">12.5</Data></Cell></Row></Table>", "<Table></Table>"),
         true},
        {"a table dropped", replaced("<Table><Row><Cell><Data ss:Type=\"Number\">12.5</Data></Cell></Row></Table>", ""), true},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : {3u, 65536u}) {
            SCOPED_TRACE(std::string(c.label) + ", chunks of " + std::to_string(chunk));
            LayoutScanner scanner(Tables::Expect, *layout.tables);
            try {
                // Finish is not called, so even a table missing altogether has to be reported by a
                // feed, at the latest by the last one.
                for (std::size_t at = 0;; at += chunk) {
                    const std::size_t n = std::min(chunk, c.written.size() - at);
                    scanner.Feed(c.written.data() + at, n, at + n == c.written.size());
                    if (at + n == c.written.size()) break;
                }
                // Reached only when no feed threw, as the handler is only when one did; between
                // them each case is checked either way.
                EXPECT_FALSE(c.caught) << "not caught";
            } catch (const platform::Error& e) {
                EXPECT_TRUE(c.caught) << e.what();
                EXPECT_EQ(std::string(e.what()), "書き込んだ表が元のファイルの表と違います");
            }
        }
    }
}

TEST(Walk, ASaveWhoseCopiedTableDiffersFromTheOneReadLeavesTheFile) {
    // The layout read from one file, the bytes copied from another that
    // differs in a cell: as if the copy had gone wrong.
    TempDir dir;
    const std::string book = Book("<Row><Cell><Data ss:Type=\"Number\">7</Data></Cell></Row>");
    const WorkbookLayout layout = ReadLayout(dir.Write("read.xls", book));
    std::string other = book;
    // One digit for another keeps the length, so the size and all offsets from read.xls still fit
    // this file and only the cell can cause the refusal.
    other.replace(other.find(">7<"), 3, ">8<");
    const fs::path file = dir.Write("book.xls", other);
    // Skips the options' start tag and the 6 characters of "<Zoom>" to reach the value; the
    // assertion below confirms it.
    const std::uint64_t zoom = layout.sheets[0].options->element.start + kOptions.size() + 6;
    ASSERT_EQ(other.substr(zoom, 3), "150");
    try {
        // Replaces 3 bytes at `zoom` with 3 others, while the tables to expect are those of the
        // other file.
        WriteSpliced(file, layout.size, {{zoom, 3, "100"}}, {}, &*layout.tables);
        ADD_FAILURE() << "written";
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("書き込んだ表が元のファイルの表と違います"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(file), other);
    // Just read.xls and book.xls: the failed save leaves no extra file behind.
    EXPECT_EQ(dir.Names().size(), 2u);
    // The same save with the layout of this very file goes through.
    const WorkbookLayout own = ReadLayout(file);
    // `zoom` can be reused because the refused save left the bytes where they were.
    WriteSpliced(file, own.size, {{zoom, 3, "100"}}, {}, &*own.tables);
    EXPECT_EQ(ReadFile(file).substr(zoom, 3), "100");
}

}  // namespace
}  // namespace engine::spreadsheetml
