/*
 * Splits a path at its last delimiter after the drive or share.
 */
#include "listing/path_text.h"

#include "platform/paths.h"

namespace listing {

PathText SplitPathText(const std::string& text) {
    const std::size_t root = platform::DriveOrShareLength(text);
    std::size_t pos = std::string::npos;
    for (std::size_t i = text.size(); i > root; --i)
        if (platform::IsPathDelimiter(text[i - 1])) {
            pos = i - 1;
            break;
        }
    if (pos == std::string::npos) return {text.substr(0, root), text.substr(root)};
    // With no drive or share, "/a" gives "/" and "a", "x/a" gives "x" and "a", and "x/" gives "x"
    // and "".
    const std::size_t folderEnd = pos == root ? pos + 1 : pos;  // keep the root's delimiter
    return {text.substr(0, folderEnd), text.substr(pos + 1)};
}

}  // namespace listing
