#pragma once
// The file-system operations the file list needs, with failures raised as
// platform::Error in Japanese naming the path as the user gave it. Paths are
// UTF-8 and absolute: the list never relies on the process's current
// directory (on Windows it is limited to 260 characters).
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace listing {

using platform::CurrentFolder;
using platform::PathFromUtf8;
using platform::SystemReason;
using platform::Utf8FromPath;

// Raises platform::Error ("cannot change to the folder") unless `folder`
// (absolute) is an existing folder. `shown` is the path as the user gave it.
void CheckFolder(const std::string& folder, const std::string& shown);

// Lists the names of the plain files of `folder` (absolute), neither hidden
// nor system, that match a pattern: once per matching pattern, unsorted.
std::vector<std::string> ReadFolder(const std::string& folder, const std::vector<std::string>& patterns);

// Whether `path` (absolute) exists and is not a folder.
bool IsExistingFile(const std::string& path);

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
