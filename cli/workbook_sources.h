#pragma once
// Where a run's workbooks come from: a folder (listed as the window lists
// it, optionally with its subfolders) or a list of names from a file or a
// pipe. Each gives full paths in run order.
#include <istream>
#include <string>
#include <vector>

namespace cli {

// The folder's workbooks in the window's order; with `recursive`, then those
// of each subfolder in name order, depth first. A mask at the end of
// `folder` ("売上/*.xlsx") holds for the subfolders too. Raises
// platform::Error when the folder is a file or cannot be listed.
std::vector<std::string> FolderWorkbooks(const std::string& folder, bool recursive);

// The names in `in`, one per line (a carriage return before the line feed
// is dropped) or, with `nulSeparated`, each ended by NUL; empty names are
// skipped, relative ones are taken from the current folder. Excel's owner
// files are left out as in a folder's listing.
std::vector<std::string> ListedWorkbooks(std::istream& in, bool nulSeparated);

}  // namespace cli
