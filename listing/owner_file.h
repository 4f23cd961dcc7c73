#pragma once
// The owner files Excel keeps beside an open workbook ("~$Book1.xlsx" while
// Book1.xlsx is open). Windows marks them hidden; where the system has no
// hidden attribute (a share seen from Linux) the name alone tells them.
#include <string_view>

namespace listing {

// "~$" followed by a workbook's name ("*.xls*").
bool IsOwnerFileName(std::string_view name);

}  // namespace listing
