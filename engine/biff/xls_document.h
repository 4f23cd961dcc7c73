#pragma once
// An .xls workbook (BIFF8, or BIFF5 from Excel 5.0/95) opened for its view
// state: the compound file stays open for random access to the workbook
// stream; saving rewrites only the edited records of that stream.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/biff/workbook_stream.h"
#include "engine/document/document.h"
#include "engine/document/save_checks.h"

namespace engine::cfb {
class CompoundFile;
class Stream;
}  // namespace engine::cfb

namespace engine::biff {

class RecordReader;

// Opens an .xls workbook. Raises platform::Error with a message naming the
// file when it is damaged, encrypted (FILEPASS), has no workbook stream, or
// is of another BIFF version; the file is then untouched.
std::unique_ptr<document::Document> OpenXlsDocument(const std::filesystem::path& path);

// Whether a file's first bytes are those of a bare BIFF2-4 stream (Excel
// 2.x-4.x, no compound file), and the message for such a file.
bool IsBareBiffStream(std::string_view firstBytes);
std::string BareBiffMessage(const std::filesystem::path& path);

class XlsDocument : public document::Document {
public:
    explicit XlsDocument(std::filesystem::path path);
    ~XlsDocument() override;

    void Save() override;
    // Page layout view exists from Excel 2007 on: not in Excel 5.0/95 files.
    bool CanStorePageLayout() const override { return layout_.version == Biff::V8; }

private:
    // A file read with its workbook stream's scan stepping over `stepOver`.
    XlsDocument(std::filesystem::path path, const StepOver* stepOver);
    void Load(const StepOver* stepOver = nullptr);

    std::unique_ptr<cfb::CompoundFile> file_;
    std::uint32_t entry_ = 0;  // the workbook stream's directory entry
    std::unique_ptr<cfb::Stream> stream_;
    std::unique_ptr<RecordReader> reader_;
    WorkbookStream layout_;
    document::FileStamp stamp_;
    bool stale_ = false;  // saved: the layout held is the one before the save
};

}  // namespace engine::biff
