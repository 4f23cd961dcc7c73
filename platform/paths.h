#pragma once
// File-name routines with the platform's delimiter: backslash on Windows
// (where "/" is accepted too when splitting), slash elsewhere.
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
// folder (its trailing delimiter removed) + one delimiter + name.
std::string JoinPath(const std::string& folder, const std::string& name);
// The part after the last delimiter (and on Windows after a drive's colon).
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last delimiter.
std::string ExtractFilePath(const std::string& path);

}  // namespace platform
