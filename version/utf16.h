#pragma once
// UTF-8 <-> UTF-16 for the version block, whose texts are UTF-16LE.
#include <string>
#include <string_view>

namespace version {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);  // lone surrogates become U+FFFD

}  // namespace version
