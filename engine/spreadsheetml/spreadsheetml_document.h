#pragma once
// A workbook in the XML Spreadsheet 2003 format opened for its view state.
// Opening streams the file once and keeps only its view elements; saving
// streams it again, changing only the view elements whose state changed.
#include <filesystem>
#include <memory>

#include "engine/document/document.h"
#include "engine/document/save_checks.h"
#include "engine/spreadsheetml/layout.h"

namespace engine::spreadsheetml {

class SpreadsheetMlDocument : public document::Document {
public:
    // Raises platform::Error with a message naming the file: damaged,
    // refused for safety (DTD, entities), not this format, UTF-16.
    explicit SpreadsheetMlDocument(std::filesystem::path path);

    void Save() override;
    // No Excel-written file of this format has been seen to hold it.
    bool CanStorePageLayout() const override { return false; }

private:
    void Load();

    WorkbookLayout layout_;
    // After a save the layout is the old file's; it is read again only if
    // there is a further save (reading it is a pass over the whole file).
    bool layoutStale_ = false;
    document::FileStamp stamp_;
};

// The model the layout's view elements hold.
model::WorkbookViews ReadViews(const WorkbookLayout& layout);

std::unique_ptr<document::Document> OpenSpreadsheetMlDocument(const std::filesystem::path& path);

}  // namespace engine::spreadsheetml
