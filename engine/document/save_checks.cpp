/*
 * Words the errors for failed opens and saves, and guards a save with two checks that throw
 * platform::Error. CheckWritable turns a refused write probe into its message, while a FileStamp
 * keeps a file's size and modification time for CheckUnchanged to compare later.
 */
#include "engine/document/save_checks.h"

#include "engine/document/owner_file.h"
#include "platform/error.h"
#include "platform/file_system.h"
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
    const std::string name = FileName(path);
    switch (platform::ProbeWrite(path)) {
        case platform::WriteRefusal::None:
            return;
        case platform::WriteRefusal::ReadOnlyFile:
            throw platform::Error("ブック「" + name + "」は読み取り専用のため保存できません");
        case platform::WriteRefusal::ReadOnlyVolume:
            throw platform::Error("ブック「" + name + "」は読み取り専用の場所にあるため保存できません");
        case platform::WriteRefusal::InUse:
            // The owner file is consulted only once the probe reports the file in use; if it names
            // no one, the general message below is thrown.
            if (const auto user = OwnerOf(path))
                throw platform::Error("ブック「" + name + "」は " + *user + " が開いているため保存できません");
            throw platform::Error("ブック「" + name + "」はほかのプログラムが開いているため保存できません");
        case platform::WriteRefusal::Denied:
            break;
    }
    // Reached by Denied, and by a value that matches no case, so only None returns normally.
    throw platform::Error("ブック「" + name + "」に書き込む権限がないため保存できません");
}

FileStamp::FileStamp(const std::filesystem::path& path) {
    if (const auto facts = platform::FactsOf(path)) {
        size_ = facts->size;
        modified_ = facts->modified;
    }
}

void FileStamp::CheckUnchanged(const std::filesystem::path& path) const {
    const auto facts = platform::FactsOf(path);
    // Facts that cannot be read now count as a change, and an equal size with a different time is
    // refused too.
    if (!facts || facts->size != size_ || facts->modified != modified_)
        throw platform::Error("ブック「" + FileName(path) + "」は開いた後に別のプログラムで変更されたため保存できません");
}

}  // namespace engine::document
