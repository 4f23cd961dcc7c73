#pragma once
// Windows only: UTF-8 (the program's text) to and from UTF-16 (the system's).
#include <string>
#include <string_view>

namespace platform {

std::wstring Widen(std::string_view utf8);  // invalid bytes become U+FFFD
std::string Narrow(std::wstring_view utf16);

}  // namespace platform
