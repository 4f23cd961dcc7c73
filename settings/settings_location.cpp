#include "settings/settings_location.h"

#include <cstdlib>
#include <filesystem>

#include "platform/error.h"
#include "platform/paths.h"
#include "settings/settings_file_io.h"
#include "settings/settings_path.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace settings {

namespace {

bool IsAbsoluteFolder(const std::optional<std::string>& folder) {
    return folder && !folder->empty() && platform::IsAbsolutePath(*folder);
}

#ifndef _WIN32

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> AccountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::nullopt;
    return std::string(found->pw_dir);
}

UserFolders RealUserFolders() {
    UserFolders folders{Environment("XDG_CONFIG_HOME"), Environment("HOME")};
    if (!IsAbsoluteFolder(folders.home)) folders.home = AccountHome();
    return folders;
}

// Whether a new file can be made in the folder by the user the program runs as.
bool FolderWritable(const std::string& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Each missing folder from the root down, private to the user.
void CreateFolders(const std::string& folder) {
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        path = folder.substr(0, pos);
        if (path.empty()) continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return;  // the write then reports it
    }
}

std::string ChooseForRunningProgram(const std::string& executablePath) {
    const std::string folder = platform::ExtractFilePath(executablePath);
    return ChooseSettingsPath(executablePath, FolderWritable(folder.empty() ? "." : folder), RealUserFolders());
}

#endif

}  // namespace

std::optional<std::string> UserSettingsPath(const UserFolders& folders) {
    std::string config;
    if (IsAbsoluteFolder(folders.xdgConfigHome)) config = *folders.xdgConfigHome;
    else if (IsAbsoluteFolder(folders.home)) config = platform::JoinPath(*folders.home, ".config");
    else return std::nullopt;
    return platform::JoinPath(platform::JoinPath(config, "tidybook"), "tidybook.INI");
}

std::string ChooseSettingsPath(const std::string& executablePath, bool executableFolderWritable,
                               const UserFolders& folders) {
    if (!executableFolderWritable) {
        if (auto user = UserSettingsPath(folders)) return *user;
    }
    return SettingsPath(executablePath);
}

#ifdef _WIN32

std::string SettingsFileForLoad(const std::string& executablePath) { return SettingsPath(executablePath); }
std::string SettingsFileForSave(const std::string& executablePath) { return SettingsPath(executablePath); }

#else

std::string SettingsFileForLoad(const std::string& executablePath) { return ChooseForRunningProgram(executablePath); }

std::string SettingsFileForSave(const std::string& executablePath) {
    const std::string path = ChooseForRunningProgram(executablePath);
    if (path != SettingsPath(executablePath)) {
        const std::string folder = platform::ExcludeTrailingPathDelimiter(platform::ExtractFilePath(path));
        CreateFolders(folder);
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) throw platform::Error(CannotWriteMessage(path));
    }
    return path;
}

#endif

}  // namespace settings
