#pragma once
// Reading and safely replacing the whole settings file.
#include <optional>
#include <string>

namespace settings {

// The file's bytes; nothing when it does not exist or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// For a change of the file: its bytes, or nothing when it does not exist yet.
// Raises platform::Error "<path> に書き込めません" when it exists but cannot be
// read, since writing it would lose what it holds.
std::optional<std::string> ReadFileForUpdate(const std::string& path);

// Replaces the file's content with `bytes`: through a temporary file beside it
// that is renamed over it (keeping its permissions), or, where the folder
// does not allow that but the file is writable, by writing the file in place.
// A missing file is created. Raises platform::Error "<path> に書き込めません"
// without touching the file when it is read-only, cannot be read, or cannot
// be written either way.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The message for a settings file that cannot be written.
std::string CannotWriteMessage(const std::string& path);

}  // namespace settings
