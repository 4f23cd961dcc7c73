/*
 * Lists the names of a folder's immediate subfolders in NameOrder, leaving out links and hidden
 * folders. Unlike ReadFolder, it does not change the current directory.
 */
#include "listing/subfolders.h"

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "listing/folder_access.h"
#include "listing/name_order.h"
#include "platform/error.h"

namespace fs = std::filesystem;

namespace listing {

namespace {

bool IsDescended(const fs::directory_entry& entry, const std::string& name) {
    std::error_code ec;
    // Links are ruled out first because is_directory follows them, and a link to a parent folder
    // could lead a descent round in circles. An entry that cannot be examined is skipped.
    if (entry.is_symlink(ec) || ec) return false;
    if (!entry.is_directory(ec) || ec) return false;
#ifdef _WIN32
    (void)name;
    // Junctions are links as well.
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
#else
    return !name.starts_with('.');
#endif
}

}  // namespace

std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(PathFromUtf8(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = Utf8FromPath(it->path().filename());
        if (IsDescended(*it, name)) names.push_back(name);
    }
    // A failed increment also ends the loop, so the error is checked here, and a partly read
    // folder raises instead of returning a short list.
    if (ec) throw platform::Error("フォルダ '" + folder + "' を読み取れません: " + SystemReason(ec));
    std::stable_sort(names.begin(), names.end(), NameOrder());
    return names;
}

}  // namespace listing
