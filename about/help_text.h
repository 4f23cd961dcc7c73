#pragma once
// The built-in user guide that the help window shows: 39 lines of UTF-8.
#include <array>
#include <string_view>

namespace about {

const std::array<std::string_view, 39>& HelpTextLines();

}  // namespace about
