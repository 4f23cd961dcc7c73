#pragma once
// The checks every format makes before it writes a workbook: Excel saves
// no file marked read-only, and a save over a file changed since it was
// opened would write the new views into someone else's bytes.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::document {

// The file name as messages show it (UTF-8).
std::string FileName(const std::filesystem::path& path);
// "ブック「name」を開けません: reason" and "ブック「name」を保存できません: reason".
std::string CannotOpenMessage(const std::filesystem::path& path, const std::string& reason);
std::string CannotSaveMessage(const std::filesystem::path& path, const std::string& reason);

// Raises platform::Error unless the file (a SystemPath) may be written now,
// saying why: its read-only attribute, a read-only share, another program
// holding it open (naming the user where Excel's owner file does), or no
// permission.
void CheckWritable(const std::filesystem::path& path);

// A file's size and modification time when it was read.
class FileStamp {
public:
    FileStamp() = default;
    explicit FileStamp(const std::filesystem::path& path);
    // Raises platform::Error if the file's size or time differ now.
    void CheckUnchanged(const std::filesystem::path& path) const;

private:
    std::uint64_t size_ = 0;
    std::int64_t modified_ = 0;
};

}  // namespace engine::document
