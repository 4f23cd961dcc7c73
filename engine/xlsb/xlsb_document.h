#pragma once
// A binary workbook (.xlsb) opened for its view state: workbook.bin whole,
// and each sheet part only as far as its views. Saving rewrites the changed
// parts' beginnings (and the binary index of a sheet whose views changed
// length) through zip::Rewrite; nothing is written when nothing changed.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/save_checks.h"
#include "engine/xlsb/sheet_part.h"
#include "engine/xlsb/workbook_part.h"

namespace engine::zip {
class Archive;
class Container;
class WrittenArchive;
}

namespace engine::xlsb {

class XlsbDocument : public document::Document {
public:
    // Raises platform::Error with a message naming the file and the reason.
    // `container`: how the file holds the package (as it is, or encrypted).
    explicit XlsbDocument(std::filesystem::path path, std::shared_ptr<const zip::Container> container = nullptr);
    ~XlsbDocument() override;

    void Save() override;

private:
    void Load();
    // The views of a written file read as a new document reads them.
    static model::WorkbookViews ReadWhole(const zip::Archive& file);
    model::WorkbookViews ReadWrittenViews(const zip::WrittenArchive& written) const;

    std::shared_ptr<const zip::Container> container_;
    std::unique_ptr<zip::Archive> archive_;
    document::FileStamp stamp_;
    bool stale_ = false;  // saved: the parts held are the ones before the save
    WorkbookPart workbook_;
    std::vector<SheetPart> sheets_;                       // in tab order
    std::vector<std::optional<std::string>> indexParts_;  // each sheet's binary index part
};

// The entry point: `path` is a ZIP package whose workbook part is binary.
std::unique_ptr<document::Document> OpenXlsbDocument(const std::filesystem::path& path,
                                                    std::shared_ptr<const zip::Container> container = nullptr);

}  // namespace engine::xlsb
