#pragma once
// The few file-system questions the program asks, through the system's own
// calls on SystemPath (the long form on Windows, folder descriptors for long
// POSIX paths), so that they hold for every path form and length. Paths are
// UTF-8, absolute.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

enum class EntryKind { Missing, File, Folder, Other };

struct EntryStatus {
    EntryKind kind = EntryKind::Missing;
    std::error_code error;  // why it is missing (not found, access denied, ...)
};

// What `path` is, links followed.
EntryStatus StatusOf(const std::string& path);

// The system's reason for a failure, in Japanese.
std::string SystemReason(const std::error_code& ec);

// The program's current directory as the system reports it (read at start,
// for the folder shown first and relative command-line paths).
std::string CurrentFolder();

struct FolderEntry {
    std::string name;
    bool file = false;    // a plain file (through a link too)
    bool folder = false;  // a folder that is not a link (nor a junction)
    bool hidden = false;  // hidden or system on Windows
};

// The entries of `folder` but "." and "..". Sets `ec` when it cannot be read.
std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, std::error_code& ec);

// Of a file named by its SystemPath.
struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's units
    bool readOnly = false;      // Windows' attribute; POSIX: the owner may not write
};
std::optional<FileFacts> FactsOf(const std::filesystem::path& system);

// Whether two SystemPaths name one file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Why a file (by its SystemPath) may not be rewritten now, if it may not.
enum class WriteRefusal {
    None,
    ReadOnlyFile,    // its read-only attribute (POSIX: no write permission for its owner)
    ReadOnlyVolume,  // a read-only share or medium
    InUse,           // another program holds it open without sharing writing
    Denied,          // no permission
};
WriteRefusal ProbeWrite(const std::filesystem::path& system);

}  // namespace platform
