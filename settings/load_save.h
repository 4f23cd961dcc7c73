#pragma once
// Loading the settings file into the main window, and saving the window into it.
#include <string>

#include "settings/settings_form.h"

namespace settings {

// Reads and applies each key in turn: position, folder (through
// ApplyFilePath, whose failure ends the load there), the radio buttons, the
// zoom text. Absent or invalid values give the defaults; nothing is reported.
void LoadSettings(const std::string& iniPath, SettingsForm& form);

// Writes all fifteen keys in the same order. The first key that cannot be
// written raises platform::Error "<path> に書き込めません"; no later key is written.
void SaveSettings(const std::string& iniPath, const SettingsForm& form);

}  // namespace settings
