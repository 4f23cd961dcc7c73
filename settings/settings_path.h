#pragma once
#include <string>

namespace settings {

// The settings file beside the executable: its path with the extension (from
// the last full stop of the file name) replaced by ".INI", or ".INI" appended
// when the file name has no full stop.
std::string SettingsPath(const std::string& executablePath);

}  // namespace settings
