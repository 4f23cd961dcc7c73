// Files built to hurt a reader, and saves that must not happen: a clear
// message naming the file, the file left as it was, no crash or hang.
#include <string>

#include <gtest/gtest.h>

#include "engine/model/stored_values.h"

#include "engine/ooxml/xml_scanner.h"
#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "platform/error.h"
#include "support.h"

namespace engine::spreadsheetml {
namespace {

using namespace model;
using testing::CorpusDir;
using testing::ReadFile;
using testing::TempDir;

// Binds the spreadsheet namespace twice, as the default for element names and as ss for
// attributes, which take no default namespace. The element is left open: whoever uses it appends
// the closing tag.
const std::string kRoot = "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">";
const std::string kOptions = "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">";

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// One sheet with `options` placed inside its WorksheetOptions. Everything around them is closed
// properly, so only `options` can give a reason for refusal.
std::string Book(const std::string& options) {
    return kRoot + "<Worksheet ss:Name=\"S\"><Table/>" + kOptions + options + "</WorksheetOptions></Worksheet></Workbook>";
}

// Opening is what must fail here: the constructor throws, and the message has to carry both the
// file's name and the reason of the case.
TEST(Hostile, UnreadableFilesAreRefusedWithTheirName) {
    const std::string freeze = ReadFile(CorpusDir() / "sheetjs-freeze.xml");
    std::string utf16 = "\xFF\xFE";
    // The braces make a string of two characters, the letter and a zero byte. With parentheses it
    // would be a count and a fill character. A zero after each ASCII letter, following the byte
    // order mark FF FE, is little-endian UTF-16.
    for (char c : Book("")) utf16 += std::string{c, '\0'};
    const struct {
        const char* label;
        std::string content;
        const char* reason;
    } cases[] = {
        {"entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE Workbook [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>" +
                                 kRoot + "<Worksheet ss:Name=\"&b;\"/></Workbook>",
         "DTD"},
        {"external DTD", "<!DOCTYPE Workbook SYSTEM \"http://example.com/x.dtd\">" + kRoot + "</Workbook>", "DTD"},
        {"truncated", freeze.substr(0, freeze.size() / 2), "ファイルが壊れています（XML の形式が正しくありません"},
        {"empty", "", "ファイルが壊れています"},
        {"another root", "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:example\"/>", ": XML スプレッドシートではありません"},
        {"no sheet", kRoot + "</Workbook>", "シートが 1 枚もありません"},
        {"UTF-16", utf16, "UTF-16"},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + Book(""), "文字コード「Shift_JIS」"},
        {"huge view element", Book("<!--" + std::string(2u << 20, 'x') + "-->"), "表示設定の要素が大きすぎます"},
        {"endless view elements", Book(Repeat("<Unknown/>", 20000)), "表示設定の要素が多すぎます"},
        {"endless sheet name", kRoot + "<Worksheet ss:Name=\"" + std::string(5000, 'x') + "\"/></Workbook>",
         "シート名が長すぎます"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto path = dir.Write("book.xls", c.content);
        try {
            SpreadsheetMlDocument doc(path);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.label << ": opened";
        } catch (const platform::Error& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at 0, so this tests that the
            // message starts with the file's name.
            EXPECT_EQ(message.rfind("ブック「book.xls」を開けません: ", 0), 0u) << c.label << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.label << ": " << message;
        }
        EXPECT_EQ(ReadFile(path), c.content) << c.label;
    }
}

// The 100000 nested elements are all closed again and the book is otherwise complete, so its depth
// is the one thing left to refuse.
TEST(Hostile, NestingPastTheLimitIsRefusedAndTheFileLeftAsItWas) {
    // Each open element costs the parser memory: without a limit a file of
    // nothing but start tags would cost many times its size.
    const std::string book = kRoot + "<Worksheet ss:Name=\"S\"><Table><Row><Cell><Data ss:Type=\"String\">" +
                             Repeat("<a>", 100000) + Repeat("</a>", 100000) +
                             "</Data></Cell></Row></Table></Worksheet></Workbook>";
    TempDir dir;
    const auto path = dir.Write("book.xls", book);
    try {
        SpreadsheetMlDocument doc(path);
        ADD_FAILURE() << "opened";
    } catch (const platform::Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("book.xls"), std::string::npos) << message;
        EXPECT_NE(message.find("入れ子が深すぎます"), std::string::npos) << message;
    }
    EXPECT_EQ(ReadFile(path), book);
}

// The counterpart of the test above: nesting within the limit is read, both in a cell and in the
// view options, and numbers too large for any integer type are brought to a defined value instead
// of making the file unreadable.
TEST(Hostile, DeepNestingAndHugeNumbersAreReadSafely) {
    // As deep as the parser allows, counting the elements around the nesting.
    const int levels = ooxml::kMaxXmlDepth - 8;
    // Six elements are open around the nesting in the cell (Workbook, Worksheet, Table, Row, Cell,
    // Data) and four around the one in Print. The 8 levels taken off the limit leave room for
    // either.
    const std::string deep = Repeat("<a>", levels) + Repeat("</a>", levels);
    const std::string book = kRoot + "<Worksheet ss:Name=\"S\"><Table><Row><Cell><Data ss:Type=\"String\">" + deep +
                             "</Data></Cell></Row></Table>" + kOptions + "<Print>" + deep + "</Print>" +
                             "<TopRowVisible>99999999999999999999999999</TopRowVisible>"
                             "<LeftColumnVisible>4294967297</LeftColumnVisible>"
                             "<Panes><Pane><Number>3</Number><ActiveRow>-99999999999999999999</ActiveRow>"
                             "<ActiveCol>18446744073709551617</ActiveCol></Pane></Panes>"
                             "</WorksheetOptions></Worksheet></Workbook>";
    TempDir dir;
    const auto path = dir.Write("book.xls", book);
    SpreadsheetMlDocument doc(path);
    const SheetView& view = *doc.Views().sheets.at(0).views.at(0);
    // 4294967297 is 2^32 + 1 and 18446744073709551617 is 2^64 + 1. A reader that let them wrap
    // would get 1, a believable column, and these two expectations would fail. A scroll position
    // out of range is kept as outside the sheet, while the active cell is brought to the nearest
    // edge: the last column, the first row.
    EXPECT_EQ(view.topLeft, model::kCellOutsideSheet);
    EXPECT_EQ(view.selections.at(0).activeCell, (CellRef{kMaxColumn, 1}));
    testing::Tidy(doc.Views());
    doc.Save();
    // The negative row reads as the first: unchanged, left as it is.
    std::string expected = book;
    // Tidying resets these three to their defaults, and the writer then removes the elements
    // instead of writing a default value. All other bytes, the deep nesting included, must come
    // through unchanged.
    for (const std::string old : {"<TopRowVisible>99999999999999999999999999</TopRowVisible>",
                                  "<LeftColumnVisible>4294967297</LeftColumnVisible>",
                                  "<ActiveCol>18446744073709551617</ActiveCol>"})
        expected.erase(expected.find(old), old.size());
    // 8 is the length of "</Print>". The sheet was not marked as selected and Tidy selects the
    // first sheet, so the new element appears right after Print.
    expected.insert(expected.find("</Print>") + 8, "<Selected/>");
    EXPECT_EQ(ReadFile(path), expected);
}

// Each case makes one change that Save has to refuse, then checks the message, the file's bytes
// and the directory.
TEST(Hostile, RefusedSavesLeaveTheFileAsItWas) {
    const std::string original = ReadFile(CorpusDir() / "sheetjs-freeze.xml");
    const struct {
        const char* label;
        // The path is passed along with the model because two of the cases alter the file itself.
        // Lambdas without captures convert to this plain function pointer.
        void (*change)(WorkbookViews&, const std::filesystem::path&);
        const char* reason;
    } cases[] = {
        {"page layout view",
         [](WorkbookViews& b, const std::filesystem::path&) { b.sheets[0].views[0]->mode = ViewMode::PageLayout; },
         "ページ レイアウト表示"},
        {"renamed sheet", [](WorkbookViews& b, const std::filesystem::path&) { b.sheets[0].name = "X"; },
         "シートの名前"},
        {"changed since opened",
         [](WorkbookViews& b, const std::filesystem::path& p) {
             // Makes the model differ from the file, whose active tab is 3. Without a change Save
             // would return before it looks at the file at all.
             b.windows[0].activeTab = 0;
             // Line ends after the root element are still well-formed XML, so only the comparison
             // with the stamp can object.
             testing::WriteFile(p, ReadFile(p) + "\r\n");
         },
         "開いた後に別のプログラムで変更された"},
        {"read-only",
         [](WorkbookViews& b, const std::filesystem::path& p) {
             // Again needed to get Save past its early return and on to the check for a writable
             // file.
             b.windows[0].activeTab = 0;
             std::filesystem::permissions(p, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write,
                                          std::filesystem::perm_options::remove);
         },
         "読み取り専用"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // A name outside ASCII, so that the message is also checked for carrying such a name
        // intact.
        const auto path = dir.Write("固定枠.xls", original);
        SpreadsheetMlDocument doc(path);
        c.change(doc.Views(), path);
        // Read after the change, since one case has just appended to the file: what must survive
        // is this state, not `original`.
        const std::string before = ReadFile(path);
        try {
            doc.Save();
            ADD_FAILURE() << c.label << ": saved";
        } catch (const platform::Error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("ブック「固定枠.xls」", 0), 0u) << c.label << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.label << ": " << message;
        }
        EXPECT_EQ(ReadFile(path), before) << c.label;
        // The workbook is the only entry in the directory, so a refused save has left no temporary
        // file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << c.label;
    }
}

}  // namespace
}  // namespace engine::spreadsheetml
