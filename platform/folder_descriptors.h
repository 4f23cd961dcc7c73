#pragma once
// POSIX: folders whose path is longer than the system takes in one call
// (PATH_MAX, 4,096 bytes on Linux) are reached name by name, each opened
// relative to its parent's descriptor, so that no call sees the whole path.
#include <string>

namespace platform {

// Opens the folder `folder` (absolute, written plainly, any length) for
// reading: the longest leading part the system takes at once, then name by
// name. Returns a new descriptor, or -1 with errno set.
int OpenFolderByNames(const std::string& folder);

// For a long absolute path: its name under its folder's descriptor,
// "/proc/self/fd/N/name", which every file call takes. The folder's
// descriptor is held for later calls (the most recently used few dozen
// folders stay open). Where the folder cannot be opened, `path` itself, whose
// calls then fail with the system's reason.
std::string DescriptorPath(const std::string& path);
// The path a DescriptorPath result stands for; other text as it is.
std::string PathOfDescriptorPath(const std::string& system);

}  // namespace platform
