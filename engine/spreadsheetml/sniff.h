#pragma once
// Recognising the text formats Excel opens under an .xls name from a
// file's first bytes (a few kilobytes are enough): the XML Spreadsheet
// 2003 format and web pages.
#include <string_view>

namespace engine::spreadsheetml {

// XML whose root is Workbook in urn:schemas-microsoft-com:office:spreadsheet,
// in UTF-8 (with or without BOM) or in UTF-16 with a BOM.
bool IsSpreadsheetMl(std::string_view head);

// A web page: "<html", "<!DOCTYPE html", an HTML fragment such as "<table"
// that some programs save as .xls, or a single-file web page ("MIME-Version:").
bool IsHtml(std::string_view head);

// Whether the text starts with a UTF-16 byte order mark.
bool IsUtf16(std::string_view head);

}  // namespace engine::spreadsheetml
