#pragma once
// Where the program keeps its settings file. As designed it lies beside the
// executable. An installed program sits in a folder its user may not write
// (/usr/bin, C:\Program Files\Tidybook): there the same file lives in the
// user's configuration folder instead, so that closing the program can save it.
#include <optional>
#include <string>

namespace settings {

// The environment that names the user's configuration folder.
struct UserFolders {
    std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME
    std::optional<std::string> home;           // $HOME, or the account's home folder
    std::optional<std::string> appData;        // Windows: the user's roaming application data
};

// $XDG_CONFIG_HOME/tidybook/tidybook.INI, or ~/.config/tidybook/tidybook.INI
// when that variable is unset, empty or relative (which the XDG rules say to
// ignore). Nothing when neither names an absolute folder. On Windows
// %APPDATA%\tidybook\tidybook.INI, nothing when that folder is not known.
std::optional<std::string> UserSettingsPath(const UserFolders& folders);

// The choice itself: beside the executable while its folder is writable (or
// when no user folder is known), the user's file otherwise.
std::string ChooseSettingsPath(const std::string& executablePath, bool executableFolderWritable,
                               const UserFolders& folders);

// The settings file of the running program, worked out afresh at each call
// from the real folder and environment.
std::string SettingsFileForLoad(const std::string& executablePath);

// The same path, with the user's configuration folder created (mode 0700;
// on Windows with the rights of the folder above) when the file lives there. Raises platform::Error "<path> に書き込めません"
// when that folder cannot be made.
std::string SettingsFileForSave(const std::string& executablePath);

}  // namespace settings
