#pragma once
// The subfolders a recursive run descends into.
#include <string>
#include <vector>

namespace listing {

// The names of `folder`'s subfolders in the file list's order, leaving out
// hidden and system folders and links to folders (a link may lead out of
// the tree or round in a circle). Raises platform::Error when the folder
// cannot be read.
std::vector<std::string> Subfolders(const std::string& folder);

}  // namespace listing
