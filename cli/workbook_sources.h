#pragma once
// Where a run's workbooks come from: folders (listed as the window lists
// them, optionally with their subfolders) and workbooks named on the command
// line, or a list of names from a file or a pipe. Each gives full paths in
// run order.
#include <istream>
#include <string>
#include <vector>

namespace cli {

// The folder's workbooks in the window's order; with `recursive`, then those
// of each subfolder in name order, depth first. A mask at the end of
// `folder` ("売上/*.xlsx") holds for the subfolders too. Raises
// platform::Error when the folder is a file or cannot be listed.
std::vector<std::string> FolderWorkbooks(const std::string& folder, bool recursive);

// Raises UsageError naming the first of `paths` that is neither an existing
// folder, an existing file, nor a mask whose folder exists.
void CheckPaths(const std::vector<std::string>& paths);

// The workbooks `paths` name, in their order, after CheckPaths: a folder's
// as FolderWorkbooks lists them, a file by itself whatever its name (but an
// Excel owner file is left out). Relative paths are taken from the current
// folder. A workbook named twice, directly or through folders, is given once,
// where it first comes.
std::vector<std::string> PathWorkbooks(const std::vector<std::string>& paths, bool recursive);

// The names in `in`, one per line (a carriage return before the line feed
// is dropped) or, with `nulSeparated`, each ended by NUL; empty names are
// skipped, relative ones are taken from the current folder. Excel's owner
// files are left out as in a folder's listing.
std::vector<std::string> ListedWorkbooks(std::istream& in, bool nulSeparated);

}  // namespace cli
