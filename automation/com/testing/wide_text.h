#pragma once
// UTF-8 (the core's text) to and from UTF-16 (what COM carries).
#include <string>
#include <string_view>

namespace automation::com::testing {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace automation::com::testing
