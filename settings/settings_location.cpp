/*
 * Decides whether the settings file lies beside the executable or in the user's configuration
 * folder. ChooseForRunningProgram gathers the facts, namely whether the executable's folder is
 * writable and which user folders are known, and hands them to ChooseSettingsPath, which decides
 * from its arguments without probing the disk. Loading and saving both take this route, but only
 * saving creates the user's folder. The choice is not stored, so it can change between two calls
 * if the folder's rights or the environment change.
 */
#include "settings/settings_location.h"

#include <cstdlib>
#include <filesystem>

#include "platform/error.h"
#include "platform/paths.h"
#include "settings/settings_file_io.h"
#include "settings/settings_path.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

#include "platform/wide_text.h"
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace settings {

namespace {

// An empty or relative folder would make the settings path depend on the current directory, so it
// counts as unknown.
bool IsAbsoluteFolder(const std::optional<std::string>& folder) {
    return folder && !folder->empty() && platform::IsAbsolutePath(*folder);
}

#ifdef _WIN32

UserFolders RealUserFolders() {
    UserFolders folders;
    PWSTR path = nullptr;
    // The path is freed whether or not the call succeeds; CoTaskMemFree accepts null.
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        folders.appData = platform::Narrow(path);
    ::CoTaskMemFree(path);
    return folders;
}

// Whether a new file can be made in the folder: the folder's rights decide on
// Windows (a read-only attribute on a folder means nothing), so try one that
// is gone again when closed.
bool FolderWritable(const std::string& folder) {
    // CREATE_NEW fails on an existing name, which would make the folder look unwritable; the
    // process ID keeps two running copies from meeting on one name.
    const std::wstring probe =
        platform::Widen(platform::JoinPath(folder, ".tidybook-write-test-" + std::to_string(::GetCurrentProcessId())));
    HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

void CreateFolders(const std::string& folder) {
    ::SHCreateDirectoryExW(nullptr, platform::Widen(folder).c_str(), nullptr);  // the write then reports a failure
}

#else

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> AccountHome() {
    std::vector<char> buffer(16384);
    // The strings in entry point into buffer, so the home folder is copied out before buffer goes
    // away.
    passwd entry{};
    passwd* found = nullptr;
    // An account that is not found is no error to getpwuid_r: it returns 0 and leaves found null,
    // so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::nullopt;
    return std::string(found->pw_dir);
}

UserFolders RealUserFolders() {
    UserFolders folders{Environment("XDG_CONFIG_HOME"), Environment("HOME"), std::nullopt};
    // The account's folder replaces a HOME that is unset, empty or relative.
    if (!IsAbsoluteFolder(folders.home)) folders.home = AccountHome();
    return folders;
}

// Whether a new file can be made in the folder by the user the program runs as.
bool FolderWritable(const std::string& folder) {
    // Making a file in a folder takes search permission as well as write permission.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Each missing folder from the root down, private to the user.
void CreateFolders(const std::string& folder) {
    std::string path;
    std::size_t pos = 0;
    // Searching from pos + 1 skips the leading slash: "/home/u/.config" gives "/home", "/home/u"
    // and then, when find returns npos, the whole path. A folder that exists already (EEXIST) does
    // not stop the walk.
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        path = folder.substr(0, pos);
        if (path.empty()) continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return;  // the write then reports it
    }
}

#endif

std::string ChooseForRunningProgram(const std::string& executablePath) {
    const std::string folder = platform::ExtractFilePath(executablePath);
    // An empty folder part is tested as ".", since a bare file name resolves against the current
    // directory.
    return ChooseSettingsPath(executablePath, FolderWritable(folder.empty() ? "." : folder), RealUserFolders());
}

}  // namespace

std::optional<std::string> UserSettingsPath(const UserFolders& folders) {
#ifdef _WIN32
    if (!IsAbsoluteFolder(folders.appData)) return std::nullopt;
    return platform::JoinPath(platform::JoinPath(*folders.appData, "tidybook"), "tidybook.INI");
#else
    std::string config;
    if (IsAbsoluteFolder(folders.xdgConfigHome)) config = *folders.xdgConfigHome;
    else if (IsAbsoluteFolder(folders.home)) config = platform::JoinPath(*folders.home, ".config");
    else return std::nullopt;
    return platform::JoinPath(platform::JoinPath(config, "tidybook"), "tidybook.INI");
#endif
}

std::string ChooseSettingsPath(const std::string& executablePath, bool executableFolderWritable,
                               const UserFolders& folders) {
    // A writable executable folder wins even if the user's file exists. When the folder is not
    // writable and no user folder is known, the path beside the executable is still returned, and
    // the write has to report the failure.
    if (!executableFolderWritable) {
        if (auto user = UserSettingsPath(folders)) return *user;
    }
    return SettingsPath(executablePath);
}

std::string SettingsFileForLoad(const std::string& executablePath) { return ChooseForRunningProgram(executablePath); }

std::string SettingsFileForSave(const std::string& executablePath) {
    const std::string path = ChooseForRunningProgram(executablePath);
    // A different path means that the user's folder was chosen; only that one may need creating.
    if (path != SettingsPath(executablePath)) {
        const std::string folder = platform::ExcludeTrailingPathDelimiter(platform::ExtractFilePath(path));
        CreateFolders(folder);
        std::error_code ec;
        // CreateFolders returns no result, so the outcome is checked here, which also catches a
        // plain file standing where the folder should be.
        if (!std::filesystem::is_directory(platform::PathFromUtf8(folder), ec))
            throw platform::Error(CannotWriteMessage(path));
    }
    return path;
}

}  // namespace settings
