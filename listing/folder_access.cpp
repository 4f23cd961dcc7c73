#include "listing/folder_access.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "listing/owner_file.h"
#include "listing/wildcard.h"
#include "platform/error.h"

namespace listing {

void CheckFolder(const std::string& folder, const std::string& shown) {
    const platform::EntryStatus status = platform::StatusOf(folder);
    if (status.kind == platform::EntryKind::Folder) return;
    const std::string reason = status.kind == platform::EntryKind::Missing ? SystemReason(status.error)
                                                                           : std::string("フォルダではありません");
    throw platform::Error("フォルダ '" + shown + "' に移動できません: " + reason);
}

namespace {

// Hidden and system files are never listed. On POSIX a leading full stop
// hides a name, and Excel's owner files count as hidden as Windows marks
// them (otherwise a run would stop on one as "not a workbook"); entries that
// are not plain files (devices, pipes, sockets) are the system's own and are
// skipped as well, so a run never opens one.
bool IsListable(const platform::FolderEntry& entry) {
    if (!entry.file || entry.hidden) return false;
#ifdef _WIN32
    return true;
#else
    return !entry.name.starts_with('.') && !IsOwnerFileName(entry.name);
#endif
}

}  // namespace

std::vector<std::string> ReadFolder(const std::string& folder, const std::vector<std::string>& patterns) {
    std::error_code ec;
    std::vector<platform::FolderEntry> entries = platform::ReadFolderEntries(folder, ec);
    if (ec) throw platform::Error("フォルダ '" + folder + "' を読み取れません: " + SystemReason(ec));
    std::vector<std::string> listed;
    for (const std::string& pattern : patterns)
        for (const platform::FolderEntry& entry : entries)
            if (IsListable(entry) && MatchesWildcard(entry.name, pattern)) listed.push_back(entry.name);
    return listed;
}

bool IsExistingFile(const std::string& path) {
    const platform::EntryKind kind = platform::StatusOf(path).kind;
    return kind == platform::EntryKind::File || kind == platform::EntryKind::Other;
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
