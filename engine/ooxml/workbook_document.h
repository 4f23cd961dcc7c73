#pragma once
// An OOXML workbook opened for its view state: the workbook part and the
// beginning of every sheet part, read from the package without inflating
// anything whole. Saving writes only the parts whose views changed; when
// none did, the file is not touched.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/save_checks.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/views_model.h"
#include "engine/zip/archive.h"
#include "engine/zip/written_archive.h"

namespace engine::ooxml {

class WorkbookDocument : public document::Document {
public:
    // Raises ooxml::Error with a message naming the file and the reason:
    // not an OOXML workbook, damaged. `archive`: the package already opened,
    // and `location` its workbook part where already located.
    explicit WorkbookDocument(std::filesystem::path path, std::unique_ptr<zip::Archive> archive = nullptr,
                              std::optional<WorkbookLocation> location = std::nullopt);
    ~WorkbookDocument() override;

    // Raises ooxml::Error naming the file when the file may not be written
    // or the writing fails; the file is then as it was.
    void Save() override;

private:
    void Load(std::optional<WorkbookLocation> location = std::nullopt);
    // The views of a written file read as a new document reads them.
    static model::WorkbookViews ReadWhole(const zip::Archive& file);
    model::WorkbookViews ReadWrittenViews(const zip::WrittenArchive& written) const;

    document::FileStamp stamp_;  // the file as it was read or last saved
    bool stale_ = false;         // saved since the parts were read
    std::unique_ptr<zip::Archive> archive_;
    WorkbookPart workbook_;
    std::vector<Sheet> sheets_;
};

}  // namespace engine::ooxml
