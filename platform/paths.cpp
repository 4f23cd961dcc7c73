/*
 * Splits and joins paths as UTF-8 text without touching the disk. Delimiters and the drive colon
 * are ASCII, which never occurs inside a multi-byte sequence, so testing single bytes is enough.
 * NameStart supplies the split point for both extractors, so ExtractFilePath followed by
 * ExtractFileName gives back the input.
 */
#include "platform/paths.h"

namespace platform {

bool IsPathDelimiter(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    // A lone "/" becomes empty, which lets JoinPath("/", "a") give "/a", not "//a".
    if (!path.empty() && IsPathDelimiter(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return ExcludeTrailingPathDelimiter(folder) + PathDelim + name;
}

static std::size_t NameStart(const std::string& path) {
    // i stays one past the byte tested, so the unsigned index stops at 0 without wrapping.
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (IsPathDelimiter(c)) return i;
#ifdef _WIN32
        if (c == ':') return i;
#endif
    }
    return 0;
}

std::string ExtractFileName(const std::string& path) { return path.substr(NameStart(path)); }
std::string ExtractFilePath(const std::string& path) { return path.substr(0, NameStart(path)); }

std::size_t DriveOrShareLength([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':') return 2;
    if (path.size() >= 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1])) {
        // For "\\srv\data\x" the server ends at 5 and the share at 10, which is returned.
        std::size_t i = 2;
        while (i < path.size() && !IsPathDelimiter(path[i])) ++i;  // server
        if (i < path.size()) ++i;
        while (i < path.size() && !IsPathDelimiter(path[i])) ++i;  // share
        return i;
    }
#endif
    return 0;
}

bool IsAbsolutePath(const std::string& path) {
#ifdef _WIN32
    const std::size_t root = DriveOrShareLength(path);
    if (root > 2) return true;  // a share
    // "C:" alone also has length 2 but lacks the delimiter, so it is refused.
    return root == 2 && path.size() > 2 && IsPathDelimiter(path[2]);
#else
    return !path.empty() && path[0] == '/';
#endif
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace platform
