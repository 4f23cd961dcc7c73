#pragma once
// Where a run's workbooks come from: folders (listed as the window lists
// them, optionally with their subfolders) and workbooks named on the command
// line, or a list of names from a file or a pipe. Each gives full paths in
// run order, one at a time, holding only what the next one needs.
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The workbooks of a run, one at a time.
class WorkbookSource {
public:
    virtual ~WorkbookSource() = default;
    // The next workbook's full path, or empty at the end. Raises
    // platform::Error when a folder or the list cannot be read.
    virtual std::optional<std::string> Next() = 0;
};

// Raises UsageError naming the first of `paths` that is neither an existing
// folder, an existing file, nor a mask whose folder exists.
void CheckPaths(const std::vector<std::string>& paths);

// The workbooks `paths` name, in their order, after CheckPaths: a folder's
// in the window's order (with `recursive`, then those of each subfolder in
// name order, depth first; a mask at the end of a folder holds for the
// subfolders too), a file by itself whatever its name (but an Excel owner
// file is left out). Relative paths are taken from the current folder. A
// workbook named twice, directly or through folders, is given once, where it
// first comes. A folder that is a file or cannot be listed raises
// platform::Error when it is reached.
std::unique_ptr<WorkbookSource> PathWorkbooks(const std::vector<std::string>& paths, bool recursive);

// The names in `in`, one per line (a carriage return before the line feed
// is dropped) or, with `nulSeparated`, each ended by NUL; empty names are
// skipped, relative ones are taken from the current folder. Excel's owner
// files are left out as in a folder's listing. `in` must outlive the source.
std::unique_ptr<WorkbookSource> ListedWorkbooks(std::istream& in, bool nulSeparated);

// The names of the list file `path` as ListedWorkbooks reads them. Raises
// platform::Error when the file cannot be opened.
std::unique_ptr<WorkbookSource> ListedWorkbooksFile(const std::string& path, bool nulSeparated);

}  // namespace cli
