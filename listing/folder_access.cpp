#include "listing/folder_access.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

#include "listing/owner_file.h"
#include "listing/wildcard.h"
#include "platform/error.h"

namespace fs = std::filesystem;

namespace listing {

std::string SystemReason(const std::error_code& ec) {
    const std::error_condition c = ec.default_error_condition();
    if (c == std::errc::no_such_file_or_directory) return "見つかりません";
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
        return "アクセスが拒否されました";
    if (c == std::errc::not_a_directory) return "フォルダではありません";
    if (c == std::errc::filename_too_long) return "名前が長すぎます";
    if (c == std::errc::io_error) return "入出力エラーが発生しました";
    return "システムエラー " + std::to_string(ec.value()) + " (" + ec.message() + ")";
}

std::string CurrentFolder() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    if (ec) throw platform::Error("現在のフォルダを取得できません: " + SystemReason(ec));
    return Utf8FromPath(p);
}

#ifdef _WIN32
namespace {

// The system's reason for a failed change of folder. The C++ library folds
// several Windows codes into one errno value ("not a folder" becomes
// "invalid argument"): ask the system itself.
std::string WindowsReason(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return "見つかりません";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return "アクセスが拒否されました";
        case ERROR_DIRECTORY:
            return "フォルダではありません";
        case ERROR_FILENAME_EXCED_RANGE:
            return "名前が長すぎます";
        case ERROR_NOT_READY:
            return "ドライブの準備ができていません";
        default:
            return SystemReason(std::error_code(static_cast<int>(code), std::system_category()));
    }
}

}  // namespace
#endif

void ChangeFolder(const std::string& path, const std::string& shown) {
#ifdef _WIN32
    // Both delimiters mean the same; Wine alone would take a leading "/" for
    // its own Unix root, so the system gets backslashes only.
    std::wstring wide = PathFromUtf8(path).wstring();
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (!SetCurrentDirectoryW(wide.c_str()))
        throw platform::Error("フォルダ '" + shown + "' に移動できません: " + WindowsReason(GetLastError()));
#else
    std::error_code ec;
    fs::current_path(PathFromUtf8(path), ec);
    if (ec) throw platform::Error("フォルダ '" + shown + "' に移動できません: " + SystemReason(ec));
#endif
}

namespace {

// Hidden and system files are never listed. On POSIX a leading full stop
// hides a name, and Excel's owner files count as hidden as Windows marks
// them (otherwise a run would stop on one as "not a workbook"); entries that are not plain files (devices, pipes, sockets)
// are the system's own and are skipped as well, so a run never opens one.
bool IsListable(const fs::directory_entry& entry, const std::string& name) {
    std::error_code ec;
    if (!entry.is_regular_file(ec) || ec) return false;  // follows links; broken links fail
#ifdef _WIN32
    (void)name;
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
#else
    return !name.starts_with('.') && !IsOwnerFileName(name);
#endif
}

}  // namespace

std::vector<std::string> ReadFolder(const std::string& folder, const std::vector<std::string>& patterns) {
    ChangeFolder(folder, folder);
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = Utf8FromPath(it->path().filename());
        if (IsListable(*it, name)) names.push_back(name);
    }
    if (ec) throw platform::Error("フォルダ '" + folder + "' を読み取れません: " + SystemReason(ec));

    std::vector<std::string> listed;
    for (const std::string& pattern : patterns)
        for (const std::string& name : names)
            if (MatchesWildcard(name, pattern)) listed.push_back(name);
    return listed;
}

bool IsExistingFile(const std::string& name) {
    std::error_code ec;
    const fs::file_status s = fs::status(PathFromUtf8(name), ec);
    return !ec && fs::exists(s) && !fs::is_directory(s);
}

void RefuseFileAsFolder(const std::string& folder) {
    if (IsExistingFile(folder)) throw platform::Error("'" + folder + "' はフォルダではありません");
}

bool SameFileName(const std::string& a, const std::string& b) {
#ifdef _WIN32
    // The file system's own rule: ordinal, with the system's upper-case table.
    const std::wstring wa = PathFromUtf8(a).wstring(), wb = PathFromUtf8(b).wstring();
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()), TRUE) ==
           CSTR_EQUAL;
#else
    return a == b;
#endif
}

}  // namespace listing
