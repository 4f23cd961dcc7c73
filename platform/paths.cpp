#include "platform/paths.h"

#include <vector>

#include "platform/text.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <climits>

#include "platform/folder_descriptors.h"
#endif

namespace platform {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "\\?\" or "\\.\": the system takes the rest literally.
bool IsLiteralForm(std::string_view path) {
    return path.size() >= 4 && path[0] == '\\' && path[1] == '\\' && (path[2] == '?' || path[2] == '.') &&
           path[3] == '\\';
}

bool IsLongUnc(std::string_view path) {
    return IsLiteralForm(path) && path.size() >= 8 && AsciiLower(path.substr(4, 3)) == "unc" && path[7] == '\\';
}

// The end of the name starting at `i`.
std::size_t NameEnd(std::string_view path, std::size_t i, PathStyle style) {
    while (i < path.size() && !IsPathDelimiter(path[i], style)) ++i;
    return i;
}

// The end of "server\share" starting at `i`.
std::size_t ShareEnd(std::string_view path, std::size_t i, PathStyle style) {
    i = NameEnd(path, i, style);
    if (i < path.size()) ++i;
    return NameEnd(path, i, style);
}

char DelimiterOf(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

}  // namespace

bool IsPathDelimiter(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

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

std::size_t DriveOrShareLength(std::string_view path, PathStyle style) {
    if (style != PathStyle::Windows) return 0;
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') return 2;
    if (IsLongUnc(path)) return ShareEnd(path, 8, style);
    if (IsLiteralForm(path)) return NameEnd(path, 4, style);  // "\\?\C:", "\\?\Volume{...}"
    if (path.size() >= 2 && IsPathDelimiter(path[0], style) && IsPathDelimiter(path[1], style))
        return ShareEnd(path, 2, style);
    return 0;
}

std::size_t RootLength(std::string_view path, PathStyle style) {
    const std::size_t root = DriveOrShareLength(path, style);
    if (root < path.size() && IsPathDelimiter(path[root], style)) return root + 1;
    return root;
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
    if (style != PathStyle::Windows) return !path.empty() && path[0] == '/';
    const std::size_t root = DriveOrShareLength(path, style);
    if (root > 2) return true;  // a share or a long form
    return root == 2 && path.size() > 2 && IsPathDelimiter(path[2], style);
}

std::string NormalPath(std::string_view path, PathStyle style) {
    const char delim = DelimiterOf(style);
    if (style == PathStyle::Windows && IsLiteralForm(path)) {
        std::string literal(path);
        if (literal.size() > RootLength(literal, style) && literal.back() == '\\') literal.pop_back();
        return literal;
    }
    std::size_t rootLength = RootLength(path, style);
    std::string root(path.substr(0, rootLength));
    for (char& c : root)
        if (IsPathDelimiter(c, style)) c = delim;
    // A share's root is written without its delimiter, as the system reports
    // it ("\\server\share"); names follow it with one.
    if (DriveOrShareLength(root, style) > 2 && root.back() == delim) root.pop_back();
    if (style == PathStyle::Posix && !root.empty()) {
        while (rootLength < path.size() && path[rootLength] == '/') ++rootLength;  // "//x" is "/x"
    }

    std::vector<std::string_view> names;
    std::size_t i = rootLength;
    while (i < path.size()) {
        const std::size_t end = NameEnd(path, i, style);
        const std::string_view name = path.substr(i, end - i);
        if (name == "..") {
            if (!names.empty() && names.back() != "..") names.pop_back();
            else if (root.empty()) names.push_back(name);  // a relative path may climb; a root has no parent
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        i = end + 1;
    }
    const bool shareRoot = DriveOrShareLength(root, style) > 2;  // written without its delimiter
    std::string out = root;
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (n > 0 || shareRoot) out += delim;
        out += names[n];
    }
    if (out.empty() && !path.empty()) out = ".";
    return out;
}

std::string ParentPath(std::string_view path, PathStyle style) {
    const std::string plain = NormalPath(path, style);
    const std::size_t root = RootLength(plain, style);
    const auto rootOnly = [&] { return root ? NormalPath(plain.substr(0, root), style) : std::string(); };
    if (plain.size() <= root || plain == ".") return rootOnly();
    std::size_t pos = plain.size();
    while (pos > root && !IsPathDelimiter(plain[pos - 1], style)) --pos;
    if (pos <= root) return rootOnly();
    return plain.substr(0, pos - 1);
}

std::string AbsolutePath(std::string_view path, std::string_view base, PathStyle style) {
    const std::string delim(1, DelimiterOf(style));
    if (IsAbsolutePath(path, style)) return NormalPath(path, style);
    const std::string plainBase = NormalPath(base, style);
    if (style == PathStyle::Windows) {
        if (!path.empty() && IsPathDelimiter(path[0], style))  // "\dir": base's drive or share
            return NormalPath(plainBase.substr(0, RootLength(plainBase, style)) + std::string(path.substr(1)), style);
        if (DriveOrShareLength(path, style) == 2) {  // "D:dir"
            const std::string rest(path.substr(2));
            if (DriveOrShareLength(plainBase, style) == 2 && AsciiLower(plainBase.substr(0, 1)) == AsciiLower(path.substr(0, 1)))
                return NormalPath(plainBase + delim + rest, style);
            return NormalPath(std::string(path.substr(0, 2)) + delim + rest, style);
        }
    }
    if (path.empty()) return plainBase;
    return NormalPath(plainBase + delim + std::string(path), style);
}

std::string PathKey(std::string_view path, PathStyle style) {
    if (style != PathStyle::Windows) return NormalPath(path, style);
    return ToLower(NormalPath(ShortForm(NormalPath(path, style)), style));
}

std::string LongForm(std::string_view absolute) {
    const std::string plain = NormalPath(absolute, PathStyle::Windows);
    if (IsLiteralForm(plain) || !IsAbsolutePath(plain, PathStyle::Windows)) return std::string(absolute);
    if (DriveOrShareLength(plain, PathStyle::Windows) > 2) return "\\\\?\\UNC\\" + plain.substr(2);
    return "\\\\?\\" + plain;
}

std::string ShortForm(std::string_view path) {
    if (IsLongUnc(path)) return "\\\\" + std::string(path.substr(8));
    if (IsLiteralForm(path) && path[2] == '?' && path.size() >= 6 && IsLetter(path[4]) && path[5] == ':')
        return std::string(path.substr(4));
    return std::string(path);
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::filesystem::path SystemPath(const std::string& path) {
#ifdef _WIN32
    if (!IsAbsolutePath(path)) return PathFromUtf8(path);
    return std::filesystem::path(Widen(LongForm(path)));
#else
    if (path.size() < PATH_MAX || path[0] != '/') return PathFromUtf8(path);
    return PathFromUtf8(DescriptorPath(NormalPath(path)));
#endif
}

std::string ShownPath(const std::filesystem::path& system) {
#ifdef _WIN32
    return ShortForm(Utf8FromPath(system));
#else
    return PathOfDescriptorPath(Utf8FromPath(system));
#endif
}

}  // namespace platform
