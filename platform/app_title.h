#pragma once
#include <string>

namespace platform {

// The application's default title, taken from the executable's file name:
// the name up to its first full stop, every character after the first in
// lower case ("TIDYBOOK.EXE" -> "Tidybook"). `executablePath` is UTF-8.
std::string ApplicationTitle(const std::string& executablePath);

}  // namespace platform
