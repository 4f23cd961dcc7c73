#include "platform/file_system.h"

#include "platform/error.h"
#include "platform/paths.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/folder_descriptors.h"
#endif

namespace platform {

#ifdef _WIN32
namespace {

// The C++ library folds several Windows codes into one errno value ("not a
// folder" becomes "invalid argument"): the system's own codes are read here.
std::optional<std::string> WindowsReason(DWORD code) {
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
            return "アクセスが拒否されました";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "ほかのプログラムが使用中です";
        case ERROR_DIRECTORY:
            return "フォルダではありません";
        case ERROR_FILENAME_EXCED_RANGE:
            return "名前が長すぎます";
        case ERROR_NOT_READY:
            return "ドライブの準備ができていません";
        case ERROR_WRITE_PROTECT:
            return "書き込み禁止です";
        default:
            return std::nullopt;
    }
}

std::wstring Wide(const std::string& path) { return SystemPath(path).wstring(); }

}  // namespace
#endif

std::string SystemReason(const std::error_code& ec) {
#ifdef _WIN32
    if (ec.category() == std::system_category())
        if (auto reason = WindowsReason(static_cast<DWORD>(ec.value()))) return *reason;
#endif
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
#ifdef _WIN32
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(n, L'\0');
    const DWORD got = n ? GetCurrentDirectoryW(n, wide.data()) : 0;
    if (got == 0 || got >= n)
        throw Error("現在のフォルダを取得できません: " +
                    SystemReason(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
    wide.resize(got);
    return NormalPath(ShortForm(Narrow(wide)));
#else
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    if (ec) throw Error("現在のフォルダを取得できません: " + SystemReason(ec));
    return Utf8FromPath(p);
#endif
}

#ifdef _WIN32

EntryStatus StatusOf(const std::string& path) {
    EntryStatus status;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        status.error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return status;
    }
    status.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder
                  : (attributes & FILE_ATTRIBUTE_DEVICE)  ? EntryKind::Other
                                                          : EntryKind::File;
    return status;
}

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, std::error_code& ec) {
    ec.clear();
    std::vector<FolderEntry> entries;
    const std::wstring pattern = Wide(folder) + L"\\*";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) ec = std::error_code(static_cast<int>(code), std::system_category());
        return entries;  // an empty folder (a drive's root has no "." to find)
    }
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD a = data.dwFileAttributes;
        FolderEntry entry;
        entry.name = Narrow(name);
        entry.hidden = (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        entry.folder = (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
        entry.file = !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &data));
    const DWORD code = GetLastError();
    FindClose(find);
    if (code != ERROR_NO_MORE_FILES) ec = std::error_code(static_cast<int>(code), std::system_category());
    return entries;
}

std::optional<FileFacts> FactsOf(const std::filesystem::path& system) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(system.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    FileFacts facts;
    facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                               data.ftLastWriteTime.dwLowDateTime);
    facts.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return facts;
}

namespace {

// A handle for the file's identity only: no access to its data, so that no
// share mode of another program's handle stands in the way.
std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const std::filesystem::path& system) {
    HANDLE h = CreateFileW(system.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return std::nullopt;
    return info;
}

// The root of the volume `system` lies on, as GetVolumeInformationW takes it.
std::wstring VolumeRoot(const std::filesystem::path& system) {
    const std::string plain = ShortForm(Utf8FromPath(system));
    const std::size_t root = RootLength(plain);
    std::string rootText = plain.substr(0, root);
    if (rootText.empty() || !IsPathDelimiter(rootText.back())) rootText += '\\';
    return Widen(rootText);
}

}  // namespace

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto ia = Identity(a), ib = Identity(b);
    return ia && ib && ia->dwVolumeSerialNumber == ib->dwVolumeSerialNumber &&
           ia->nFileIndexHigh == ib->nFileIndexHigh && ia->nFileIndexLow == ib->nFileIndexLow;
}

WriteRefusal ProbeWrite(const std::filesystem::path& system) {
    const DWORD attributes = GetFileAttributesW(system.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return WriteRefusal::ReadOnlyFile;
    // Opening for writing while letting every other handle do anything:
    // this fails only where an open handle does not share writing, as Excel's
    // handle of an open workbook does not (our own reading handles share it).
    HANDLE h = CreateFileW(system.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return WriteRefusal::None;
    }
    switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return WriteRefusal::InUse;
        case ERROR_WRITE_PROTECT:
            return WriteRefusal::ReadOnlyVolume;
        case ERROR_ACCESS_DENIED: {
            DWORD flags = 0;
            if (GetVolumeInformationW(VolumeRoot(system).c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
                (flags & FILE_READ_ONLY_VOLUME))
                return WriteRefusal::ReadOnlyVolume;
            return WriteRefusal::Denied;
        }
        default:
            return WriteRefusal::Denied;
    }
}

#else

EntryStatus StatusOf(const std::string& path) {
    EntryStatus status;
    struct stat st {};
    int result;
    if (path.size() < PATH_MAX || path[0] != '/') {
        result = ::stat(path.c_str(), &st);
    } else {
        // Name by name, so that a missing folder on the way says "not found"
        // as it does for a short path, not "name too long".
        const std::string plain = NormalPath(path);
        const std::size_t slash = plain.rfind('/');
        const int folder = OpenFolderByNames(plain.substr(0, slash == 0 ? 1 : slash));
        result = folder < 0 ? -1 : ::fstatat(folder, plain.c_str() + slash + 1, &st, 0);
        const int saved = errno;
        if (folder >= 0) ::close(folder);
        errno = saved;
    }
    if (result != 0) {
        status.error = std::error_code(errno, std::generic_category());
        return status;
    }
    status.kind = S_ISDIR(st.st_mode) ? EntryKind::Folder : S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
    return status;
}

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, std::error_code& ec) {
    ec.clear();
    std::vector<FolderEntry> entries;
    const int fd = OpenFolderByNames(NormalPath(folder));
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        ec = std::error_code(errno, std::generic_category());
        if (fd >= 0) ::close(fd);
        return entries;
    }
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            if (errno) ec = std::error_code(errno, std::generic_category());
            break;
        }
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry;
        entry.name = name;
        struct stat own {}, through {};
        if (::fstatat(::dirfd(dir), d->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.folder = S_ISDIR(own.st_mode);
            entry.file = S_ISREG(own.st_mode) ||
                         (S_ISLNK(own.st_mode) && ::fstatat(::dirfd(dir), d->d_name, &through, 0) == 0 &&
                          S_ISREG(through.st_mode));
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

std::optional<FileFacts> FactsOf(const std::filesystem::path& system) {
    struct stat st {};
    if (::stat(system.c_str(), &st) != 0) return std::nullopt;
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    facts.readOnly = (st.st_mode & S_IWUSR) == 0;
    return facts;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

WriteRefusal ProbeWrite(const std::filesystem::path& system) {
    if (auto facts = FactsOf(system); facts && facts->readOnly) return WriteRefusal::ReadOnlyFile;
    const int fd = ::open(system.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return WriteRefusal::None;
    }
    if (errno == EROFS) return WriteRefusal::ReadOnlyVolume;
    if (errno == ETXTBSY || errno == EBUSY) return WriteRefusal::InUse;
    return WriteRefusal::Denied;
}

#endif

}  // namespace platform
