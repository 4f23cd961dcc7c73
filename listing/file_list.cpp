/*
 * Keeps a folder's files that match a mask as a sorted list with at most one selected item. Update
 * and ApplyFilePath both read the disk into local variables first and replace the members only
 * once nothing more can throw from the reading, so a failed call leaves folder, mask, items and
 * selection agreeing with each other. The selection is an index into the current items, so it has
 * to be found again or cleared whenever they are replaced.
 */
#include "listing/file_list.h"

#include <algorithm>

#include "listing/folder_access.h"
#include "listing/path_text.h"
#include "listing/wildcard.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace listing {

FileList::FileList() : directory_(platform::NormalPath(CurrentFolder())) {
    try {
        items_ = Read(directory_, mask_);
    } catch (const platform::Error&) {
        // Start-up must not fail on an unreadable working directory.
    }
    // Set after a failed reading too: ApplyFilePath with the same folder and mask then keeps the
    // empty list, while Update goes back to the disk.
    read_ = true;
}

// read_ stays false, which makes the first ApplyFilePath that gets past its early returns read the
// folder even if it names this one.
FileList::FileList(Unread) : directory_(platform::NormalPath(CurrentFolder())) {}

std::string FileList::Directory() const { return directory_; }
int FileList::Count() const { return static_cast<int>(items_.size()); }
std::string FileList::Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
const std::vector<std::string>& FileList::Items() const { return items_; }
const std::string& FileList::Mask() const { return mask_; }
int FileList::ItemIndex() const { return itemIndex_; }

void FileList::SetItemIndex(int index) { itemIndex_ = index >= 0 && index < Count() ? index : -1; }

void FileList::SetChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

void FileList::Changed() const {
    if (onChanged_) onChanged_();
}

std::vector<std::string> FileList::Read(const std::string& folder, const std::string& mask) const {
    CheckFolder(folder, folder);  // a folder gone since it was listed says so, as when it is named
    std::vector<std::string> names = ReadFolder(folder, SplitMask(mask));
    std::stable_sort(names.begin(), names.end(), order_);
    return names;
}

int FileList::Find(const std::vector<std::string>& items, const std::string& name) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SameFileName(items[i], name)) return static_cast<int>(i);
    return -1;
}

void FileList::Update() {
    std::vector<std::string> items = Read(directory_, mask_);
    read_ = true;
    // The name is copied while the index still refers to the old items; after the move it could
    // point at another file or past the end.
    const std::string selected = itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : std::string();
    items_ = std::move(items);
    itemIndex_ = selected.empty() ? -1 : Find(items_, selected);
    Changed();
}

void FileList::ApplyFilePath(const std::string& text) {
    if (text.empty()) return;
    if (itemIndex_ >= 0 && SameFileName(text, platform::JoinPath(directory_, items_[static_cast<std::size_t>(itemIndex_)])))
        return;

    // Relative parts, "\sub" and "C:sub" included, start from the listed
    // folder and its drive; the process's current directory plays no part.
    const PathText path = SplitPathText(text);
    std::string folder = path.folder.empty() ? directory_ : platform::AbsolutePath(path.folder, directory_);
    std::string mask = mask_, fileName;
    if (!path.folder.empty()) CheckFolder(folder, path.folder);
    if (HasWildcard(path.last)) {
        mask = path.last;
    } else if (!path.last.empty()) {
        // A last part without wildcards is a file if one exists there, otherwise it must be a
        // folder.
        const std::string named = platform::AbsolutePath(path.last, folder);
        if (path.last != "." && path.last != ".." && IsExistingFile(named)) {
            fileName = path.last;
        } else {
            CheckFolder(named, platform::ExcludeTrailingPathDelimiter(text));
            folder = named;
        }
    }

    std::vector<std::string> items;
    bool read = false;
    if (!read_ || !SameFileName(folder, directory_) || mask != mask_) {
        items = Read(folder, mask);
        read = true;
    } else {
        items = items_;
    }
    // With mask "*.xls*" and an existing "notes.txt", the first reading lacks the file, so the
    // mask becomes "notes.txt" and the folder is read again.
    if (!fileName.empty() && Find(items, fileName) < 0 && fileName != mask) {
        mask = fileName;
        items = Read(folder, mask);
        read = true;
    }

    const int oldIndex = itemIndex_;
    if (read) {
        directory_ = folder;
        mask_ = mask;
        items_ = std::move(items);
        read_ = true;
        itemIndex_ = -1;
    }
    if (!fileName.empty()) itemIndex_ = Find(items_, fileName);
    if (read || itemIndex_ != oldIndex) Changed();
}

}  // namespace listing
