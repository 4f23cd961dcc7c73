#pragma once
// The built-in user guide that the help window shows: 40 lines of UTF-8, in
// Japanese; HelpText gives them in the language of the installed translations.
#include <QString>
#include <array>
#include <string_view>

namespace about {

const std::array<std::string_view, 40>& HelpTextLines();

// The lines, each translated, joined by line feeds.
QString HelpText();

}  // namespace about
