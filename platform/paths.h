#pragma once
// File-name routines with the platform's delimiter: backslash on Windows
// (where "/" is accepted too when splitting), slash elsewhere.
//
// The path forms are plain text rules, so each routine that takes a
// PathStyle follows Windows' or POSIX's rules on either system (the tests
// check both everywhere); without one it follows this system's.
//
// Windows forms: "C:\dir" (a drive), "C:dir" (relative to drive C's current
// folder), "\dir" (the current drive's root), "\\server\share\dir" (a share),
// "\\?\C:\dir" and "\\?\UNC\server\share\dir" (the long forms, which the
// system takes literally and up to 32,767 characters).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class PathStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
inline constexpr PathStyle NativeStyle = PathStyle::Windows;
#else
inline constexpr char PathDelim = '/';
inline constexpr PathStyle NativeStyle = PathStyle::Posix;
#endif

bool IsPathDelimiter(char c, PathStyle style = NativeStyle);
// Removes one trailing delimiter, if there is one.
std::string ExcludeTrailingPathDelimiter(const std::string& path);
// folder (its trailing delimiter removed) + one delimiter + name: a drive's
// root "C:\" gives "C:\name", a share "\\server\share" "\\server\share\name".
std::string JoinPath(const std::string& folder, const std::string& name);
// The part after the last delimiter (and on Windows after a drive's colon).
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last delimiter.
std::string ExtractFilePath(const std::string& path);

// On Windows, the length of the drive ("C:"), network share
// ("\\server\share") or long form ("\\?\C:", "\\?\UNC\server\share") that
// starts `path`, without the delimiter after it. 0 for other paths, and
// always 0 in POSIX style.
std::size_t DriveOrShareLength(std::string_view path, PathStyle style = NativeStyle);
// The length of `path`'s root with the delimiter after it, if any: "C:\" 3,
// "C:" 2, "\" 1, "\\server\share\" 15; POSIX "/" 1. 0 for a relative path.
std::size_t RootLength(std::string_view path, PathStyle style = NativeStyle);
// Whether `path` names the same place whatever the current folder and drive:
// on Windows a drive followed by a delimiter ("C:\data") or a share
// ("\\server\share\data"), not "C:data" (relative to drive C's current
// folder) nor "\data" (on the current drive); elsewhere a leading "/".
bool IsAbsolutePath(std::string_view path, PathStyle style = NativeStyle);

// The path written plainly: one delimiter between names (on Windows
// backslashes), "." left out, ".." taking away the name before it (never the
// root), no trailing delimiter but the root's own ("C:\", "/"; a share's root
// "\\server\share" has none, as the system reports it). A long form
// ("\\?\...") is taken literally, as the system takes it.
// POSIX style works on the text alone: ".." after a link is the link's
// folder's parent, as the window's folder box means it.
std::string NormalPath(std::string_view path, PathStyle style = NativeStyle);
// The folder that holds `path` (after NormalPath); a root is its own parent,
// a relative name without folder has "".
std::string ParentPath(std::string_view path, PathStyle style = NativeStyle);
// `path` made absolute from `base` (an absolute folder) and written plainly.
// On Windows "\dir" goes to base's drive or share, and "D:dir" is taken from
// base when base is on drive D, else from the root of D: a process has a
// current folder per drive, which the program never relies on.
std::string AbsolutePath(std::string_view path, std::string_view base, PathStyle style = NativeStyle);
// Text that is equal for two absolute paths exactly when they name the same
// place by their text: written plainly, the long form as its ordinary one,
// and on Windows letter case folded (as the file systems compare names).
std::string PathKey(std::string_view path, PathStyle style = NativeStyle);
// Windows: an absolute path in the long form ("C:\x" as "\\?\C:\x",
// "\\server\share\x" as "\\?\UNC\server\share\x"), which lifts MAX_PATH;
// and back (ShortForm). Other text is kept as it is.
std::string LongForm(std::string_view absolute);
std::string ShortForm(std::string_view path);

// A path from the program's UTF-8 text and back. On Windows
// std::filesystem takes a plain std::string in the ANSI code page, not as
// UTF-8: every conversion goes through these.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The path to give the system's file calls for `path` (UTF-8, absolute as
// the user named it, in any of the forms above): on Windows the long form of
// its plain writing; on POSIX the path itself or, when it is longer than the
// system takes in one call (PATH_MAX), the file's name under its folder's
// descriptor ("/proc/self/fd/N/name"), that folder having been opened name
// by name, each relative to its parent. A relative path is given as it is.
std::filesystem::path SystemPath(const std::string& path);
// The user's path again for a SystemPath result, for messages.
std::string ShownPath(const std::filesystem::path& system);

}  // namespace platform
