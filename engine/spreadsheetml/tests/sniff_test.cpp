/*
 * Checks how the first bytes of a file are classed as XML Spreadsheet or as HTML. Each test runs a
 * table of heads, some read from the corpus and some written inline, through one of the two
 * functions. The same freeze workbook and HTML page appear in both tables with opposite answers,
 * so neither format may be taken for the other.
 */
#include "engine/spreadsheetml/sniff.h"

#include <string>

#include <gtest/gtest.h>

#include "support.h"

namespace engine::spreadsheetml {
namespace {

using testing::CorpusDir;
using testing::ReadFile;

// Puts the little-endian byte order mark first, then a zero high byte after each character, which
// is right for ASCII only.
std::string Utf16Le(const std::string& ascii) {
    std::string s = "\xFF\xFE";
    // The braces build a string of exactly two characters, so the zero byte is kept.
    for (char c : ascii) s += std::string{c, '\0'};
    return s;
}

// The root's local name must match whole and its own prefix must be bound to the namespace. A head
// cut off after the root tag is enough, one cut off inside the XML declaration is not.
TEST(Sniff, SpreadsheetMlIsTheWorkbookRootInItsNamespace) {
    const std::string ns = "urn:schemas-microsoft-com:office:spreadsheet";
    const struct {
        std::string head;
        bool expected;
    } cases[] = {
        {ReadFile(CorpusDir() / "sheetjs-freeze.xml"), true},
        {ReadFile(CorpusDir() / "sheetjs-formula_stress_test.xls.xml").substr(0, 300), true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- saved --><Workbook xmlns='" + ns + "'/>", true},
        {"<ss:Workbook xmlns:ss=\"" + ns + "\">", true},
        {Utf16Le("<?xml version=\"1.0\"?><Workbook xmlns=\"" + ns + "\">"), true},
        {"<ss:Workbook xmlns=\"" + ns + "\">", false},  // the prefix is not the one declared
        {"<Workbook xmlns=\"urn:example\">", false},
        {"<Workbooks xmlns=\"" + ns + "\">", false},
        {"<?xml version=\"1.0\"", false},
        {ReadFile(CorpusDir() / "sheetjs-row_height.htm"), false},
        {"PK\x03\x04", false},
        {"", false},
    };
    // Some heads are whole files, so a failure prints just the first 80 bytes.
    for (const auto& c : cases) EXPECT_EQ(IsSpreadsheetMl(c.head), c.expected) << c.head.substr(0, 80);
}

// A byte order mark, blanks or an XML declaration may come first, and upper case is accepted. A
// bare table counts, but "<tables>" shows that the tag name is compared whole.
TEST(Sniff, HtmlIsAWebPageOrAFragmentOfOne) {
    const struct {
        std::string head;
        bool expected;
    } cases[] = {
        {ReadFile(CorpusDir() / "sheetjs-row_height.htm"), true},
        {"\xEF\xBB\xBF  <!DOCTYPE html>\n<html>", true},
        {"<?xml version=\"1.0\"?>\n<HTML xmlns:x=\"urn:schemas-microsoft-com:office:excel\">", true},
        {"MIME-Version: 1.0\r\nContent-Type: multipart/related", true},
        {"<table border=1><tr><td>1</td></tr></table>", true},
        {Utf16Le("<html>"), true},
        {"<tables>", false},
        {ReadFile(CorpusDir() / "sheetjs-freeze.xml"), false},
        {"Name,Value\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsHtml(c.head), c.expected) << c.head.substr(0, 80);
}

}  // namespace
}  // namespace engine::spreadsheetml
