#pragma once
// File-name routines with the platform's delimiter: backslash on Windows
// (where "/" is accepted too when splitting), slash elsewhere.
#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

bool IsPathDelimiter(char c);
// Removes one trailing delimiter, if there is one.
std::string ExcludeTrailingPathDelimiter(const std::string& path);
// folder (its trailing delimiter removed) + one delimiter + name: a drive's
// root "C:\" gives "C:\name", a share "\\server\share" "\\server\share\name".
std::string JoinPath(const std::string& folder, const std::string& name);
// The part after the last delimiter (and on Windows after a drive's colon).
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last delimiter.
std::string ExtractFilePath(const std::string& path);

// On Windows, the length of the drive ("C:") or network share
// ("\\server\share") that starts `path`, without the delimiter after it.
// 0 for other paths, and always 0 elsewhere.
std::size_t DriveOrShareLength(const std::string& path);
// Whether `path` names the same place whatever the current folder and drive:
// on Windows a drive followed by a delimiter ("C:\data") or a share
// ("\\server\share\data"), not "C:data" (relative to drive C's current
// folder) nor "\data" (on the current drive); elsewhere a leading "/".
bool IsAbsolutePath(const std::string& path);

// A path from the program's UTF-8 text and back. On Windows
// std::filesystem takes a plain std::string in the ANSI code page, not as
// UTF-8: every conversion goes through these.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace platform
