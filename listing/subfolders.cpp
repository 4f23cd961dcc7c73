#include "listing/subfolders.h"

#include <algorithm>

#include "listing/folder_access.h"
#include "listing/name_order.h"
#include "platform/error.h"

namespace listing {

std::vector<std::string> Subfolders(const std::string& folder) {
    std::error_code ec;
    const std::vector<platform::FolderEntry> entries = platform::ReadFolderEntries(folder, ec);
    if (ec) throw platform::Error("フォルダ '" + folder + "' を読み取れません: " + SystemReason(ec));
    std::vector<std::string> names;
    for (const platform::FolderEntry& entry : entries) {
        // Links and junctions are not entered: they may lead out of the tree or round in a circle.
        if (!entry.folder || entry.hidden) continue;
#ifndef _WIN32
        if (entry.name.starts_with('.')) continue;
#endif
        names.push_back(entry.name);
    }
    std::stable_sort(names.begin(), names.end(), NameOrder());
    return names;
}

}  // namespace listing
