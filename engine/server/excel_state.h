#pragma once
// The state one "Excel.Application" instance shares among its objects: the
// workbooks it has open. Objects hold the workbook they belong to, so a
// reference kept past Close fails cleanly instead of touching freed state.
#include <memory>
#include <optional>
#include <vector>

#include "engine/document/document.h"

namespace engine::server {

struct OpenWorkbook {
    std::unique_ptr<document::Document> document;  // null once closed
    std::optional<bool> saved;                          // as last put; else "nothing changed"

    // Raises the failure Excel gives for a closed workbook's objects.
    document::Document& Document();
};

struct ExcelState {
    bool visible = false;
    std::vector<std::shared_ptr<OpenWorkbook>> workbooks;  // in opening order; the last is active

    std::shared_ptr<OpenWorkbook> Active() const;  // null when none is open
    void Close(const std::shared_ptr<OpenWorkbook>& workbook);
};

}  // namespace engine::server
