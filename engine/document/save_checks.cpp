/*
 * Words the messages for failed opens and saves, and tests whether a workbook may be overwritten.
 * A FileStamp taken at reading time is compared with the file later, through CheckUnchanged.
 */
#include "engine/document/save_checks.h"

#include <fstream>

#include "platform/error.h"
#include "platform/paths.h"

namespace engine::document {

std::string FileName(const std::filesystem::path& path) { return platform::Utf8FromPath(path.filename()); }

std::string CannotOpenMessage(const std::filesystem::path& path, const std::string& reason) {
    return "ブック「" + FileName(path) + "」を開けません: " + reason;
}

std::string CannotSaveMessage(const std::filesystem::path& path, const std::string& reason) {
    return "ブック「" + FileName(path) + "」を保存できません: " + reason;
}

void CheckWritable(const std::filesystem::path& path) {
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    // If the status can't be read, the decision falls to the probe below.
    if (!ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        throw platform::Error("ブック「" + FileName(path) + "」は読み取り専用のため保存できません");
    // Opening for both in and out neither creates nor truncates the file, so the probe leaves its
    // contents alone and fails on a missing file.
    std::fstream probe(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!probe) throw platform::Error("ブック「" + FileName(path) + "」に書き込む権限がないため保存できません");
}

FileStamp::FileStamp(const std::filesystem::path& path) {
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
    modified_ = std::filesystem::last_write_time(path, ec);
}

void FileStamp::CheckUnchanged(const std::filesystem::path& path) const {
    std::error_code ec1, ec2;
    // The error codes count too: a failed stamp and a failed reread could otherwise compare equal.
    if (std::filesystem::file_size(path, ec1) != size_ || std::filesystem::last_write_time(path, ec2) != modified_ ||
        ec1 || ec2)
        throw platform::Error("ブック「" + FileName(path) + "」は開いた後に別のプログラムで変更されたため保存できません");
}

}  // namespace engine::document
