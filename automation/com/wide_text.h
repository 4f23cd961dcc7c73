#pragma once
// UTF-8 (the core's text) to and from UTF-16 (the system's).
#include <windows.h>

#include <string>
#include <string_view>

namespace automation::com {

std::wstring Widen(std::string_view utf8);  // invalid bytes become U+FFFD
std::string Narrow(std::wstring_view utf16);
std::string NarrowBstr(BSTR text);  // a null BSTR is the empty string

}  // namespace automation::com
