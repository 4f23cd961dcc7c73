#pragma once
// The list of a folder's workbooks that the main window shows and a run
// processes: the files of one folder matching a mask, in the user's
// alphabetical order. The window's list box displays it; tidybook-batch
// uses it as it is.
#include <functional>
#include <string>
#include <vector>

#include "listing/name_order.h"
#include "listing/wildcard.h"  // MatchesWildcard
#include "normalise/workbook_list.h"

namespace listing {

class FileList : public normalise::WorkbookList {
public:
    // Shows the program's current directory under the mask "*.xls*", read at
    // once. A folder that cannot be read leaves the list empty; the next
    // Update reports why.
    FileList();
    // The same, but the current directory is not read until it is asked
    // for: for a caller that goes straight on to another folder.
    struct Unread {};
    explicit FileList(Unread);

    // The listed folder, absolute and written plainly (platform::NormalPath):
    // no trailing delimiter except for the root ("/"; on Windows "C:\", but
    // "\\server\share"). Once constructed, the list neither uses nor
    // changes the process's current directory.
    std::string Directory() const override;
    int Count() const override;
    std::string Item(int index) const override;
    const std::vector<std::string>& Items() const;
    // One or more patterns separated by ";".
    const std::string& Mask() const;

    // The selected item, or -1.
    int ItemIndex() const;
    // Selects an item (the user's click); -1 clears. Out of range: -1.
    void SetItemIndex(int index);

    // Applies a typed path: an existing folder (absolute or relative to the
    // listed folder, with or without a trailing delimiter) is listed under
    // the same mask; a last part holding "*" or "?" becomes the mask; an
    // existing file's folder is listed with the file selected, the mask
    // becoming its name if the mask does not list it. Anything else raises
    // platform::Error and leaves the list as it was. An empty text, or the selected item's full path, changes nothing.
    // The folder is read again only when folder or mask really change.
    void ApplyFilePath(const std::string& text);

    // Reads the folder again. A selected item stays selected while it is listed.
    void Update();

    // Called after every reading and after ApplyFilePath changes the selection.
    void SetChanged(std::function<void()> onChanged);

private:
    std::vector<std::string> Read(const std::string& folder, const std::string& mask) const;
    int Find(const std::vector<std::string>& items, const std::string& name) const;
    void Changed() const;

    NameOrder order_;
    std::string directory_;
    std::string mask_ = "*.xls*";
    std::vector<std::string> items_;
    bool read_ = false;  // items_ is directory_'s
    int itemIndex_ = -1;
    std::function<void()> onChanged_;
};

}  // namespace listing
