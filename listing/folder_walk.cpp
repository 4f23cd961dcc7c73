/*
 * Walks a folder tree one file at a time. The list holds the folder being read, and a stack holds,
 * for each folder above it, the subfolders still to enter. When the items run out, finished levels
 * are popped and the next subfolder goes into the list.
 */
#include "listing/folder_walk.h"

#include "listing/folder_access.h"
#include "listing/subfolders.h"
#include "platform/paths.h"

namespace listing {

FolderWalk::FolderWalk(const std::string& folder, bool recursive) : recursive_(recursive) {
    RefuseFileAsFolder(folder);
    list_.ApplyFilePath(folder);
}

std::optional<std::string> FolderWalk::Next() {
    for (;;) {
        const std::vector<std::string>& items = list_.Items();
        if (item_ < items.size()) return platform::JoinPath(list_.Directory(), items[item_++]);
        if (!recursive_) return std::nullopt;
        if (!descended_) {
            levels_.push_back({list_.Directory(), Subfolders(list_.Directory())});
            descended_ = true;
        }
        while (!levels_.empty() && levels_.back().next >= levels_.back().subfolders.size()) levels_.pop_back();
        if (levels_.empty()) return std::nullopt;
        Level& level = levels_.back();
        // The position moves on before the subfolder is read, so after an error another call goes
        // on with the following one.
        const std::string subfolder = platform::JoinPath(level.folder, level.subfolders[level.next++]);
        // The trailing delimiter makes the whole text a folder, even where
        // its name holds "*" or "?"; the list's mask stays.
        list_.ApplyFilePath(subfolder + platform::PathDelim);
        item_ = 0;
        descended_ = false;
    }
}

}  // namespace listing
