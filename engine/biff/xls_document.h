#pragma once
// An .xls workbook (BIFF8, or BIFF5 from Excel 5.0/95) opened for its view
// state: the compound file stays open for random access to the workbook
// stream; saving rewrites only the edited records of that stream.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/biff/workbook_stream.h"
#include "engine/document/document.h"
#include "engine/document/save_checks.h"
#include "engine/passwords/password_source.h"

namespace engine::cfb {
class CompoundFile;
class Stream;
}  // namespace engine::cfb

namespace engine::biff {

class EncryptedBook;
class RecordReader;

// Opens an .xls workbook. Raises platform::Error with a message naming the
// file when it is damaged, has no workbook stream, or is of another BIFF
// version; the file is then untouched. A workbook with a password to open
// (FILEPASS) is opened with the password found through `passwords`
// (engine::passwords::FindPassword: its PasswordNeeded, WrongPassword and
// Stopped come through as they are) and saved encrypted again.
std::unique_ptr<document::Document> OpenXlsDocument(const std::filesystem::path& path,
                                                    passwords::PasswordSource* passwords = nullptr);

// Whether a file's first bytes are those of a bare BIFF2-4 stream (Excel
// 2.x-4.x, no compound file), and the message for such a file.
bool IsBareBiffStream(std::string_view firstBytes);
std::string BareBiffMessage(const std::filesystem::path& path);

class XlsDocument : public document::Document {
public:
    explicit XlsDocument(std::filesystem::path path, passwords::PasswordSource* passwords = nullptr);
    ~XlsDocument() override;

    void Save() override;
    // Page layout view exists from Excel 2007 on: not in Excel 5.0/95 files.
    bool CanStorePageLayout() const override { return layout_.version == Biff::V8; }

private:
    // A file read with its workbook stream's scan stepping over `stepOver`;
    // encrypted, with `password`.
    XlsDocument(std::filesystem::path path, const StepOver* stepOver, const crypto::SecretString* password);
    void Load(const StepOver* stepOver = nullptr, const crypto::SecretString* password = nullptr);
    // The read-back of an encrypted save: `written` decrypted with the
    // password gives the plaintext of digest `plainDigest` and the same
    // document properties.
    void CheckEncryptedWrite(const std::filesystem::path& written, const crypto::SecretBytes& plainDigest,
                             const StepOver& unedited) const;

    passwords::PasswordSource* passwords_ = nullptr;
    std::unique_ptr<cfb::CompoundFile> file_;
    std::uint32_t entry_ = 0;  // the workbook stream's directory entry
    std::shared_ptr<cfb::Stream> stream_;  // as the records are read: decrypted where the file is encrypted
    std::unique_ptr<EncryptedBook> encryption_;
    std::unique_ptr<RecordReader> reader_;
    WorkbookStream layout_;
    document::FileStamp stamp_;
    bool stale_ = false;  // saved: the layout held is the one before the save
    std::optional<crypto::SecretString> password_;  // saved encrypted: for the next load
};

}  // namespace engine::biff
