#pragma once
// An OOXML workbook opened for its view state: the workbook part and the
// beginning of every sheet part, read from the package without inflating
// anything whole. Saving writes only the parts whose views changed; when
// none did, the file is not touched.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ooxml/sheet_part.h"
#include "engine/ooxml/workbook_part.h"

namespace engine::zip {
class Archive;
}

namespace engine::ooxml {

struct Sheet {
    SheetEntry entry;  // name, visibility
    SheetPart part;    // kind, views
};

class WorkbookDocument {
public:
    // Raises ooxml::Error with a message naming the file and the reason:
    // not a workbook, encrypted, binary (.xlsb/.xls), damaged.
    explicit WorkbookDocument(std::filesystem::path path);
    ~WorkbookDocument();
    WorkbookDocument(const WorkbookDocument&) = delete;
    WorkbookDocument& operator=(const WorkbookDocument&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    WorkbookPart& Workbook() { return workbook_; }
    const WorkbookPart& Workbook() const { return workbook_; }
    std::vector<Sheet>& Sheets() { return sheets_; }
    const std::vector<Sheet>& Sheets() const { return sheets_; }

    bool Changed() const;
    // Writes the changed parts in place (temporary file, then rename); does
    // nothing when nothing changed. Raises ooxml::Error naming the file when
    // the file may not be written or the writing fails; the file is then
    // as it was.
    void Save();

private:
    void Load();

    std::filesystem::path path_;
    // The file as it was read: a save over a file changed since would
    // splice the new views into someone else's bytes.
    std::uintmax_t size_ = 0;
    std::filesystem::file_time_type modified_;
    std::unique_ptr<zip::Archive> archive_;
    WorkbookPart workbook_;
    std::vector<Sheet> sheets_;
};

}  // namespace engine::ooxml
