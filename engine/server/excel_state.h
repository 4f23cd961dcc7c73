#pragma once
// The state one "Excel.Application" instance shares among its objects: the
// workbooks it has open. Objects hold the workbook they belong to, so a
// reference kept past Close fails cleanly instead of touching freed state.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/document/document.h"
#include "engine/passwords/password_source.h"

namespace engine::server {

struct OpenWorkbook {
    std::unique_ptr<document::Document> document;  // null once closed
    std::optional<bool> saved;                          // as last put; else "nothing changed"

    // Raises the failure Excel gives for a closed workbook's objects.
    document::Document& Document();
};

// What a caller of the server learns at each save, and whether the save
// writes at all: a check applies the options in memory and writes nothing.
struct SaveHook {
    // Called at each Save with the workbook as it is to be written; its
    // Original() is the state of the file.
    std::function<void(const document::Document&)> saving;
    bool write = true;
};

struct ExcelState {
    bool visible = false;
    SaveHook saveHook;
    // Where a workbook's password to open comes from; null: nobody to ask,
    // only Excel's default password opens.
    passwords::PasswordSourcePtr passwords;
    std::vector<std::shared_ptr<OpenWorkbook>> workbooks;  // in opening order; the last is active

    std::shared_ptr<OpenWorkbook> Active() const;  // null when none is open
    void Close(const std::shared_ptr<OpenWorkbook>& workbook);
};

}  // namespace engine::server
