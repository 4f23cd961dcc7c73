#pragma once
// A folder's workbooks as the file list shows them and, optionally, those of
// its subfolders, one at a time: only the folder being read and the
// subfolders still to enter on the way down from the first folder are held,
// however many workbooks the tree has.
#include <optional>
#include <string>
#include <vector>

#include "listing/file_list.h"

namespace listing {

class FolderWalk {
public:
    // `folder` as the file list applies a typed path (a mask at its end
    // holds for the subfolders too). Raises platform::Error when it is a
    // file or cannot be listed.
    FolderWalk(const std::string& folder, bool recursive);

    // The next workbook's full path: the folder's in the list's order; with
    // `recursive`, then those of each subfolder in name order, depth first
    // (hidden folders and links to folders are not entered). Empty at the
    // end. Raises platform::Error when a subfolder cannot be read.
    std::optional<std::string> Next();

private:
    struct Level {
        std::string folder;
        std::vector<std::string> subfolders;  // in name order
        std::size_t next = 0;                 // the next one to enter
    };

    FileList list_{FileList::Unread{}};
    bool recursive_;
    std::size_t item_ = 0;         // the next of the list's items
    bool descended_ = false;       // the listed folder's subfolders are on levels_
    std::vector<Level> levels_;
};

}  // namespace listing
