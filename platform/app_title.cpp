/*
 * Strips folders, then edits the name as UTF-32 so that indexing and lower-casing act on whole
 * characters.
 */
#include "platform/app_title.h"

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

std::string ApplicationTitle(const std::string& executablePath) {
    std::u32string name = Utf8ToUtf32(ExtractFileName(executablePath));
    if (auto dot = name.find(U'.'); dot != std::u32string::npos) name.erase(dot);
    // An empty name skips the loop.
    for (std::size_t i = 1; i < name.size(); ++i) name[i] = ToLowerChar(name[i]);
    return Utf32ToUtf8(name);
}

}  // namespace platform
