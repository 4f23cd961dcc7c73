/*
 * Derives the settings path from the executable's by swapping the extension of the file name
 * alone.
 */
#include "settings/settings_path.h"

#include "platform/paths.h"

namespace settings {

std::string SettingsPath(const std::string& executablePath) {
    const std::size_t nameStart = executablePath.size() - platform::ExtractFileName(executablePath).size();
    const std::size_t dot = executablePath.rfind('.');
    // In "/opt/v1.2/tool" the last full stop, at 7, lies before nameStart, 10, so ".INI" is
    // appended.
    const std::size_t stem = dot != std::string::npos && dot >= nameStart ? dot : executablePath.size();
    return executablePath.substr(0, stem) + ".INI";
}

}  // namespace settings
