#pragma once
// Splitting a path text typed by the user into the folder to change into
// and its last part.
#include <string>

namespace listing {

struct PathText {
    // The folder part with its root: absolute or relative, "" for the
    // current folder. A root keeps its delimiter ("/", on Windows "C:\").
    std::string folder;
    // What follows the last delimiter: a name, a wildcard pattern or "".
    std::string last;
};

// POSIX: the root is a leading "/". Windows: a leading drive ("C:") or
// network share ("\\server\share"); "\" and "/" both delimit.
PathText SplitPathText(const std::string& text);

}  // namespace listing
