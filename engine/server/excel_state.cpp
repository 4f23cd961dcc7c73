/*
 * Tracks the open workbooks and marks a closed one by its null document.
 */
#include "engine/server/excel_state.h"

#include <algorithm>

#include "engine/server/members.h"

namespace engine::server {

document::Document& OpenWorkbook::Document() {
    if (!document) throw Failed("オブジェクトが閉じられたブックを参照しています。");
    return *document;
}

std::shared_ptr<OpenWorkbook> ExcelState::Active() const {
    return workbooks.empty() ? nullptr : workbooks.back();
}

void ExcelState::Close(const std::shared_ptr<OpenWorkbook>& workbook) {
    // Other objects may still hold this workbook; resetting the document is what makes their next
    // Document() call raise.
    workbook->document.reset();
    workbooks.erase(std::remove(workbooks.begin(), workbooks.end(), workbook), workbooks.end());
}

}  // namespace engine::server
