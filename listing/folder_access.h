#pragma once
// The file-system operations the file list needs, with failures raised as
// platform::Error in Japanese naming the path. Paths are UTF-8.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"

namespace listing {

using platform::PathFromUtf8;
using platform::Utf8FromPath;

// The system's reason for a failure, in Japanese.
std::string SystemReason(const std::error_code& ec);

// The program's current directory as the system reports it.
std::string CurrentFolder();

// Makes `path` (absolute, or relative to the current directory) the
// current directory. `shown` is the path as the user gave it, for the message.
void ChangeFolder(const std::string& path, const std::string& shown);

// Changes into the list's folder (`ChangeFolder`), then lists the names of
// its plain files, neither hidden nor system, that match a pattern: once per
// matching pattern, unsorted.
std::vector<std::string> ReadFolder(const std::string& folder, const std::vector<std::string>& patterns);

// Whether `name`, relative to the current directory, exists and is not a folder.
bool IsExistingFile(const std::string& name);

// Raises platform::Error when `folder`, named on a command line, is a file:
// the window would list the file's whole folder and run over all of it, which
// would touch far more than was named.
void RefuseFileAsFolder(const std::string& folder);

}  // namespace listing

namespace listing {

// Whether two paths or names denote the same file name: letter case is
// ignored on Windows; POSIX file names are case-sensitive, so there the
// comparison is exact.
bool SameFileName(const std::string& a, const std::string& b);

}  // namespace listing
