#include "listing/path_text.h"

#include "platform/paths.h"

namespace listing {

namespace {

// Length of a drive or share prefix; the delimiter after it is not included.
std::size_t RootLength([[maybe_unused]] const std::string& t) {
#ifdef _WIN32
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (t.size() >= 2 && isLetter(t[0]) && t[1] == ':') return 2;
    if (t.size() >= 2 && platform::IsPathDelimiter(t[0]) && platform::IsPathDelimiter(t[1])) {
        std::size_t i = 2;
        while (i < t.size() && !platform::IsPathDelimiter(t[i])) ++i;  // server
        if (i < t.size()) ++i;
        while (i < t.size() && !platform::IsPathDelimiter(t[i])) ++i;  // share
        return i;
    }
#endif
    return 0;
}

}  // namespace

PathText SplitPathText(const std::string& text) {
    const std::size_t root = RootLength(text);
    std::size_t pos = std::string::npos;
    for (std::size_t i = text.size(); i > root; --i)
        if (platform::IsPathDelimiter(text[i - 1])) {
            pos = i - 1;
            break;
        }
    if (pos == std::string::npos) return {text.substr(0, root), text.substr(root)};
    const std::size_t folderEnd = pos == root ? pos + 1 : pos;  // keep the root's delimiter
    return {text.substr(0, folderEnd), text.substr(pos + 1)};
}

}  // namespace listing
