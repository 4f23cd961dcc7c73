#include "engine/open/open_workbook.h"

#include "engine/ooxml/workbook_document.h"

namespace engine::open {

std::unique_ptr<document::Document> OpenWorkbook(const std::filesystem::path& path) {
    return std::make_unique<ooxml::WorkbookDocument>(path);
}

}  // namespace engine::open
