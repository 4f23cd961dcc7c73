#pragma once
// The namespaces of the XML Spreadsheet 2003 format.
#include <string_view>

namespace engine::spreadsheetml {

inline constexpr std::string_view kSpreadsheetNs = "urn:schemas-microsoft-com:office:spreadsheet";
inline constexpr std::string_view kExcelNs = "urn:schemas-microsoft-com:office:excel";

}  // namespace engine::spreadsheetml
